# Sourced by the web scripts: builds the browser version into $build/web (the page, ragdash.js,
# ragdash.wasm and ragdash.data, each also brotli- and gzip-compressed), its libraries first
# (once, cached under $build/web-deps). With probe=1 the build exports the page probe for the
# browser tests, in $build/web-probe (never the players' build).
web_build() {
  local root=$1 build=$2 jobs=$3 probe=${4:-0}
  source "$root/scripts/lib/web-env.sh"
  source "$root/scripts/lib/web-deps.sh"
  web_env "$build"
  web_deps "$build" "$jobs"
  local cmake_dir=$build/web-cmake out=$build/web probe_flag=OFF
  if [ "$probe" = 1 ]; then
    cmake_dir=$build/web-cmake-probe
    out=$build/web-probe
    probe_flag=ON
  fi
  # Configured once: a configure run at every start would have the game linked again.
  if [ ! -f "$cmake_dir/build.ninja" ]; then
    emcmake cmake -S "$root" -B "$cmake_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAGDASH_WERROR=ON \
      -DRAGDASH_WEB_DEPS="$build/web-deps/prefix" -DRAGDASH_WEB_PROBE=$probe_flag >/dev/null
  fi
  cmake --build "$cmake_dir" -j "$jobs" --target ragdash
  mkdir -p "$out"
  local file
  for file in ragdash.js ragdash.wasm ragdash.data; do
    web_install "$cmake_dir/src/app/$file" "$out/$file"
  done
  web_install "$root/web/index.html" "$out/index.html"
  node "$root/scripts/lib/web-compress.js" "$out"/index.html "$out"/ragdash.{js,wasm,data}
}

# Copies a file only when it changed, keeping its time: an unchanged game keeps its validators
# and a phone's cache keeps it.
web_install() {
  cmp -s "$1" "$2" 2>/dev/null || cp -p "$1" "$2"
}
