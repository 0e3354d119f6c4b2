# A player's walk through the menus with the keyboard: from the main menu to a quick race, the
# race started and paused, left back to the quick-race screen, then back to the main menu and out
# through "Quit the game?". Screenshots of each stop go to the build tree's test-output/e2e/.
source "$(dirname "$0")/lib.sh"

SHOTS=$(dirname "$GAME")/test-output/e2e
mkdir -p "$SHOTS"
rm -f "$SHOTS"/*.png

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

# Saves the window as $SHOTS/$1.png.
shot() { import -window "$window" "$SHOTS/$1.png"; }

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

start_game
window=$(wait_for_window)

wait_until carousel 60 "main menu"
sleep 1
shot 1_main_menu

# One press each: a second Return on another screen would lead elsewhere.
press Right
sleep 1
press Return
wait_until single_race 15 "quick race screen"
sleep 1
shot 2_quick_race

# Start! waits until the rolled car is on show; a refused press is used up, so it is pressed again.
press_until Return 3 not_single_race 5 "race load"
sleep 1
shot 3_loading
# Esc pauses only a running race: the pause menu shows that the race has started. Race frames
# on the software renderer are slow, so the key is held longer; the pause menu has no Esc button.
press_until Escape 3 carousel 10 "pause menu" 1.2
sleep 1
shot 4_pause

# Exit is the last item: a third step is refused, so one press going unseen does no harm.
press Right
press Right
press Right
press_until Return 3 single_race 5 "quick race screen after leaving the race"
sleep 1
shot 5_back_on_quick_race

press Escape
wait_until carousel 10 "main menu again"
sleep 1
press Escape
wait_until dialog 10 "quit question"
sleep 1
shot 6_quit_question
press Return
wait_for_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
echo "ok"
