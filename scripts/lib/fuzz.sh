# The libFuzzer build shared by scripts/fuzz and scripts/test: the engine layer and fuzz/ built
# with clang, the fuzzer's coverage, ASan and UBSan, in $build/fuzz.

FUZZ_TARGETS=(SceneFileFuzz RemoteDocumentFuzz ServiceSettingsFuzz PictureFuzz StoreFuzz WavFuzz OggFuzz)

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

# fuzz_sqlite BUILD: prints a directory with SQLite's amalgamation made from Debian's source
# package (as the browser build makes it; its copy serves when there), made once.
fuzz_sqlite() {
  local build=$1
  local dir=$build/fuzz-deps
  if [ ! -f "$dir/sqlite/sqlite3.c" ]; then
    mkdir -p "$dir/sqlite"
    if [ -f "$build/web-deps/prefix/sqlite/sqlite3.c" ]; then
      cp "$build/web-deps/prefix/sqlite/sqlite3.c" "$build/web-deps/prefix/sqlite/sqlite3.h" "$dir/sqlite/"
    else
      source "$(dirname "${BASH_SOURCE[0]}")/web-deps.sh"
      rm -rf "$dir/src" && mkdir -p "$dir/src"
      web_apt_source "$dir/src" sqlite3
      local sqlite
      sqlite=$(find "$dir/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)
      (cd "$sqlite" && ./configure >/dev/null && make sqlite3.c >/dev/null)
      cp "$sqlite/sqlite3.c" "$sqlite/sqlite3.h" "$dir/sqlite/"
    fi
  fi
  echo "$dir/sqlite"
}

# fuzz_build ROOT BUILD JOBS
fuzz_build() {
  local root=$1 build=$2 jobs=$3
  local sqlite
  sqlite=$(fuzz_sqlite "$build")
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRAGDASH_FUZZ=ON -DRAGDASH_FUZZ_SQLITE="$sqlite" "${launcher[@]}" >/dev/null
  cmake --build "$build/fuzz" -j "$jobs"
}

# Sanitizer reports end the run with an error; leaks count too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
