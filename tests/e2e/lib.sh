# Helpers for the end-to-end tests: the real program under the X server that scripts/test.sh runs,
# with OpenAL Soft's null output, a throw-away home folder and a stand-in for xdg-open.
set -euo pipefail

GAME=${1:?the program to test}
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
[ -n "${DISPLAY:-}" ] || { echo "No DISPLAY: run the tests through scripts/test.sh" >&2; exit 1; }

WORK=$(mktemp -d)
export HOME=$WORK/home
mkdir -p "$HOME" "$WORK/bin"
unset XDG_DOCUMENTS_DIR
export USER_FOLDER=$HOME/Documents/KestrelDuneMotorworks
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_VIDEODRIVER=x11
export MARROWGATE_NO_MESSAGE_BOXES=1
# The statistics page goes to this stand-in instead of a browser.
cat > "$WORK/bin/xdg-open" <<STUB
#!/bin/sh
echo "\$@" >> "$WORK/opened"
STUB
chmod +x "$WORK/bin/xdg-open"
export PATH=$WORK/bin:$PATH

GAME_PID=
cleanup() {
  [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_game() {
  (cd "$REPO" && exec "$GAME") >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
}

# Prints the id of the game's window once it exists.
wait_for_window() {
  local id
  for _ in $(seq 1 200); do
    id=$(xdotool search --name "Marrowgate Nightrun" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window appeared: $(cat "$WORK/stderr")"
    sleep 0.1
  done
  fail "no game window after 20 s"
}

# Waits up to $1 seconds for the game to end and leaves its exit code in EXIT_CODE.
# (Not in a command substitution: only this shell can wait for the game.)
EXIT_CODE=
wait_for_exit() {
  local seconds=$1
  for _ in $(seq 1 $((seconds * 10))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      EXIT_CODE=0
      wait "$GAME_PID" || EXIT_CODE=$?
      GAME_PID=
      return 0
    fi
    sleep 0.1
  done
  fail "the game did not end within $seconds s"
}

send_keys() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
}
