# Sourced by the web scripts: builds the browser version into $build/web (the page, ragdash.js,
# ragdash.wasm and ragdash.data, the web app manifest, its icons and the service worker that
# keeps the game for offline play, each also brotli- and gzip-compressed), its libraries first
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
  # The page with the sizes its loading bar follows.
  sed -e "s/RAGDASH_WASM_BYTES/$(stat -c %s "$out/ragdash.wasm")/" \
      -e "s/RAGDASH_DATA_BYTES/$(stat -c %s "$out/ragdash.data")/" "$root/web/index.html" > "$out/index.html.tmp"
  web_install "$out/index.html.tmp" "$out/index.html"
  rm -f "$out/index.html.tmp"
  web_install "$root/web/manifest.webmanifest" "$out/manifest.webmanifest"
  mkdir -p "$out/icons"
  for file in "$root"/web/icons/*.png; do
    web_install "$file" "$out/icons/$(basename "$file")"
  done
  # The offline copy's version: the game's files' contents, so a rebuilt game is a new one.
  local version
  version=$(cat "$out"/index.html "$out"/ragdash.{js,wasm,data} "$out/manifest.webmanifest" | sha256sum | cut -c1-16)
  sed "s/RAGDASH_VERSION/$version/" "$root/web/sw.js" > "$out/sw.js.tmp"
  web_install "$out/sw.js.tmp" "$out/sw.js"
  rm -f "$out/sw.js.tmp"
  node "$root/scripts/lib/web-compress.js" "$out"/index.html "$out"/ragdash.{js,wasm,data} "$out/sw.js" \
    "$out/manifest.webmanifest"
}

# Copies a file only when it changed, keeping its time: an unchanged game keeps its validators
# and a phone's cache keeps it.
web_install() {
  cmp -s "$1" "$2" 2>/dev/null || cp -p "$1" "$2"
}
