# Gives window tests and screenshots a display: the user's own, else a private Xvfb server.
ensure_display() {
  if [ -n "${DISPLAY:-}" ] || ! command -v Xvfb >/dev/null 2>&1; then
    return 0
  fi
  local number
  for number in $(seq 90 99); do
    if [ ! -e "/tmp/.X${number}-lock" ]; then
      Xvfb ":${number}" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
      RAGDASH_XVFB_PID=$!
      export DISPLAY=":${number}"
      trap 'kill "$RAGDASH_XVFB_PID" 2>/dev/null || true' EXIT
      sleep 1
      return 0
    fi
  done
}
