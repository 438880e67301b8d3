# Sourced by the web scripts: the Emscripten toolchain with a private, writable configuration.
# Debian's configuration freezes the compiler's cache; libraries built here (and the variants the
# linker asks for) need a cache they may write to, so a copy of it made of links lives in build/.

web_env() {
  local build=$1
  local cache=$build/web-deps/emcache
  local stock=/usr/share/emscripten/cache
  # .ready names the cache's own place: a build directory copied or moved elsewhere starts a
  # fresh cache instead of one whose files Emscripten would clear under a changed configuration.
  if [ ! -f "$cache/.ready" ] || [ "$(cat "$cache/.ready")" != "$cache" ]; then
    rm -rf "$cache"
    mkdir -p "$cache"
    # Links, not copies: the stock cache is several hundred megabytes.
    cp -rs "$stock/." "$cache/"
    rm -f "$cache/cache.lock"
    echo "$cache" > "$cache/.ready"
  fi
  local config=$build/web-deps/emscripten.config
  sed -e '/^FROZEN_CACHE/d' /usr/share/emscripten/.emscripten > "$config.tmp"
  {
    echo
    echo "CACHE = '$cache'"
    echo "FROZEN_CACHE = False"
  } >> "$config.tmp"
  # Rewritten only when it changed: the compiler checks itself again after any change.
  if cmp -s "$config.tmp" "$config"; then rm -f "$config.tmp"; else mv "$config.tmp" "$config"; fi
  export EM_CONFIG=$config
  export EM_CACHE=$cache
  # Emscripten's JavaScript tools find their node modules (acorn and friends) here.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
}
