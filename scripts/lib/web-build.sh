# Sourced by the web scripts: builds the browser version into $build/web (the page, ragdash.js,
# ragdash.wasm and ragdash.data), its libraries first (once, cached under $build/web-deps).
web_build() {
  local root=$1 build=$2 jobs=$3
  source "$root/scripts/lib/web-env.sh"
  source "$root/scripts/lib/web-deps.sh"
  web_env "$build"
  web_deps "$build" "$jobs"
  emcmake cmake -S "$root" -B "$build/web-cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAGDASH_WERROR=ON \
    -DRAGDASH_WEB_DEPS="$build/web-deps/prefix" >/dev/null
  cmake --build "$build/web-cmake" -j "$jobs" --target ragdash
  mkdir -p "$build/web"
  local file
  for file in ragdash.js ragdash.wasm ragdash.data; do
    cp "$build/web-cmake/src/app/$file" "$build/web/$file"
  done
  cp "$root/web/index.html" "$build/web/index.html"
}
