# Helpers for the end-to-end tests: the real program under an X server of the test's own (so the
# tests can run side by side, each with the keyboard focus of its own display), with OpenAL Soft's
# null output, a throw-away home folder and a stand-in for xdg-open.
set -euo pipefail

GAME=${1:?the program to test}
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

WORK=$(mktemp -d)
XVFB_PID=
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "FAIL: no private X server" >&2; kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"; exit 1; }
export DISPLAY=:$(head -n 1 "$WORK/display")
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
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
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

# [walking the menus] Helpers of the keyboard walks; they act on the window whose id is in
# $window and save screenshots to $SHOTS. Probe positions are pixels of a 1024 x 768 window from
# its top left.

# A key held for $2 seconds, 0.2 unless given, then 0.3 s of rest: a carousel arrow held past
# 0.35 s of frame time steps again.
press() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool keydown "$1"
  sleep "${2:-0.2}"
  xdotool keyup "$1"
  sleep 0.3
}

# A quick tap, pressed and released at once, then $2 seconds (0.7 unless given) for the frames
# that read it and release the latch: a watched key tapped again before that would go unseen.
tap() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$1"
  sleep "${2:-0.7}"
}

# Saves the window as $SHOTS/$1.png.
shot() { import -window "$window" "$SHOTS/$1.png"; }

# Takes the window's picture that the probes below read.
snap() { import -window "$window" "$WORK/probe.png"; }
# The brightness 0..255 of a pixel of that picture.
brightness() { convert "$WORK/probe.png" -crop "1x1+$1+$2" -format '%[fx:int(255*mean)]' info:; }
light() { [ "$(brightness "$1" "$2")" -gt 170 ]; }
dark() { [ "$(brightness "$1" "$2")" -lt 80 ]; }
# True for a strongly orange pixel (red high, blue low).
orange() {
  local rb
  rb=$(convert "$WORK/probe.png" -crop "1x1+$1+$2" -format '%[fx:int(255*r)] %[fx:int(255*b)]' info:)
  [ "${rb% *}" -gt 200 ] && [ "${rb#* }" -lt 160 ]
}
# True for a strongly magenta pixel (red high, green low, blue in the middle).
magenta() {
  local r g b
  read -r r g b < <(convert "$WORK/probe.png" -crop "1x1+$1+$2" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
  [ "$r" -gt 200 ] && [ "$g" -lt 100 ] && [ "$b" -gt 90 ] && [ "$b" -lt 190 ]
}

# Landmarks: the light title tab of the carousel band (main menu, options, pause) and of the
# dialog band, each probed at both ends beside its title. The moving shine can light the
# quick-race panel where the band's tab would be, so the band's screens also need the orange sign
# of the quick-race header to be absent.
carousel() { snap && light 666 576 && light 940 570 && ! orange 146 109; }
# Two of the band's screens by the title in their tab: the first stroke of the "M" of "Main
# Menu" (where "Pause" leaves the tab light), and the stem of the "P" of "Pause" above the height
# of the main menu's lower-case letters.
main_menu() { carousel && dark 731 573 && light 761 568; }
pause_menu() { carousel && dark 761 568 && light 731 573; }
dialog() { snap && light 666 346 && light 940 340 && ! orange 146 109; }

# Fails unless the game still runs.
alive() { kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended $1: $(cat "$WORK/stderr")"; }

# Presses $1 every $2 seconds until `$3` holds, for at most $4 tries; $5 names the goal, $6 is
# how long the key is held.
press_until() { keys_until "press $1 ${6:-0.2}" "$2" "$3" "$4" "$5"; }

# As press_until, with quick taps: tap $1, look for `$2` for 3 s, up to $3 taps; $4 names the
# goal. A screen takes no key until its fade-in is over, which on slow frames takes a while.
tap_until() { keys_until "tap $1 0" 3 "$2" "$3" "$4"; }

# Runs `$1` every $2 seconds until `$3` holds, for at most $4 tries; $5 names the goal.
keys_until() {
  local keys=$1 every=$2 check=$3 tries=$4 goal=$5
  for _ in $(seq 1 "$tries"); do
    eval "$keys"
    for _ in $(seq 1 $((every * 2))); do
      eval "$check" && return 0
      alive "before $goal"
      sleep 0.5
    done
  done
  shot "failed_$(echo "$goal" | tr ' ' _)"
  fail "no $goal"
}

# Waits up to $2 seconds until `$1` holds; $3 names the goal.
wait_until() {
  local until=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$until" ]; do
    eval "$1" && return 0
    alive "before $3"
    sleep 0.5
  done
  shot "failed_$(echo "$3" | tr ' ' _)"
  fail "no $3 after $2 s"
}

# The width in pixels of the speed readout under the rev counter in a race screenshot of
# 1024 x 768 (1 where the picture shows none): one digit (about 8) at a standstill, two (about
# 19) from 10 km/h on, three (about 26) from 100 km/h on.
speed_readout_width() {
  convert "$1" -crop 36x17+899+670 +repage -colorspace Gray -threshold 80% -trim -format '%w' info: 2>/dev/null || echo 1
}
