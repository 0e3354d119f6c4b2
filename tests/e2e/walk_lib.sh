# Helpers of the keyboard walks through the menus, sourced after lib.sh: keys held as a player
# presses them, screenshots into the build tree's test-output/e2e/ (under the walk's own prefix
# $WALK), and pixel probes of the window's picture.

SHOTS=$(dirname "$GAME")/test-output/e2e
mkdir -p "$SHOTS"
rm -f "$SHOTS"/"$WALK"_*.png

# A key held for $2 seconds, 0.2 unless given: the game reads held keys once per frame, so a press
# and release within one frame would go unseen, and a carousel arrow held past 0.35 s of frame
# time steps again.
press() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool keydown "$1"
  sleep "${2:-0.2}"
  xdotool keyup "$1"
  sleep 0.3
}

# Saves the window as $SHOTS/$WALK_$1.png.
shot() { import -window "$window" "$SHOTS/${WALK}_$1.png"; }

# Takes the window's picture that the probes below read.
snap() { import -window "$window" "$WORK/probe.png"; }
# The brightness 0..255 of a pixel of that picture (x, y from the top left of 1024 x 768).
brightness() { convert "$WORK/probe.png" -crop "1x1+$1+$2" -format '%[fx:int(255*mean)]' info:; }
light() { [ "$(brightness "$1" "$2")" -gt 170 ]; }
# True for a strongly orange pixel (red high, blue low).
orange() {
  local rb
  rb=$(convert "$WORK/probe.png" -crop "1x1+$1+$2" -format '%[fx:int(255*r)] %[fx:int(255*b)]' info:)
  [ "${rb% *}" -gt 200 ] && [ "${rb#* }" -lt 160 ]
}

# Fails with a screenshot unless the game still runs.
alive() { kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended $1: $(cat "$WORK/stderr")"; }

# Presses $1 every $2 seconds until `$3` holds, for at most $4 tries; $5 names the goal, $6 is
# how long the key is held.
press_until() {
  local key=$1 every=$2 check=$3 tries=$4 goal=$5 hold=${6:-0.2}
  for _ in $(seq 1 "$tries"); do
    press "$key" "$hold"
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

# Landmarks: the light title tab of the carousel band (main menu, pause), of the quick-race panel
# and of the dialog band, each probed at both ends beside its title, and the orange sign of the
# quick-race header. The moving shine can light the quick-race panel where the band's tab would
# be, so the band's screens also need the sign to be absent.
single_race() { snap && light 666 416 && light 900 410 && orange 146 109; }
carousel() { snap && light 666 576 && light 940 570 && ! orange 146 109; }
dialog() { snap && light 666 346 && light 940 340 && ! orange 146 109; }
not_single_race() { snap && ! orange 146 109; }
# The police chase: the orange sign of its order and the light tab of the level row's title,
# without the quick-race panel's tab higher up.
police_chase() { snap && orange 146 109 && light 666 494 && light 900 490 && ! (light 666 416 && light 900 410); }

# True for a strongly blue pixel (blue high, red low), as the filled part of a rating bar.
blue() {
  local rb
  rb=$(convert "$WORK/probe.png" -crop "1x1+$1+$2" -format '%[fx:int(255*r)] %[fx:int(255*b)]' info:)
  [ "${rb% *}" -lt 100 ] && [ "${rb#* }" -gt 170 ]
}
# The car market: the carousel band with the three rating bars at the top right, which no other
# screen of the band has.
car_market() { carousel && blue 762 137 && blue 762 176 && blue 762 214; }

# From a screen whose Esc leads to the main menu: Esc, Esc again for "Quit the game?", a picture
# of the question when $1 names one, Yes; the game must end by itself with exit code 0.
quit_through_main_menu() {
  press Escape
  wait_until carousel 10 "main menu again"
  sleep 1
  press Escape
  wait_until dialog 10 "quit question"
  sleep 1
  [ -n "${1:-}" ] && shot "$1"
  press Return
  wait_for_exit 20
  [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
}
