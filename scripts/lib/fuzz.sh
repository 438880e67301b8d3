# The libFuzzer build shared by scripts/fuzz and scripts/test: the engine layer and fuzz/ built
# with clang, the fuzzer's coverage, ASan and UBSan, in $build/fuzz.

FUZZ_TARGETS=(SceneFileFuzz RemoteDocumentFuzz ServiceSettingsFuzz PictureFuzz StoreFuzz)

# True when clang and its libFuzzer runtime are installed.
fuzz_available() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
  local ok=0
  clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1 || ok=1
  rm -rf "$probe"
  return $ok
}

# fuzz_build ROOT BUILD JOBS
fuzz_build() {
  local root=$1 build=$2 jobs=$3
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRAGDASH_FUZZ=ON "${launcher[@]}" >/dev/null
  cmake --build "$build/fuzz" -j "$jobs"
}

# Sanitizer reports end the run with an error; leaks count too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
