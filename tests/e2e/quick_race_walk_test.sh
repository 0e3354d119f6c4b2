# A player's walk through the menus with the keyboard: from the main menu to a quick race, the
# race started and paused, left back to the quick-race screen, then back to the main menu and out
# through "Quit the game?". Screenshots of each stop go to the build tree's test-output/e2e/.
source "$(dirname "$0")/lib.sh"

SHOTS=$(dirname "$GAME")/test-output/e2e
mkdir -p "$SHOTS"

# A key held for a quarter of a second: the game reads held keys once per frame, so a press and
# release in the same frame would go unseen.
press() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool keydown "$1"
  sleep 0.25
  xdotool keyup "$1"
  sleep 0.3
}

# Saves the window as $SHOTS/$1.png.
shot() { import -window "$window" "$SHOTS/$1.png"; }

# The brightness 0..255 of one pixel of the window (x, y from the top left of 1024 x 768).
brightness() {
  import -window "$window" "$WORK/probe.png"
  convert "$WORK/probe.png" -crop "1x1+$1+$2" -format '%[fx:int(255*mean)]' info:
}

# Waits up to $3 seconds until the pixel (x, y) is light; $4 names the stop for the failure text.
wait_for_light() {
  for _ in $(seq 1 $(($3 * 2))); do
    [ "$(brightness "$1" "$2")" -gt 170 ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before $4: $(cat "$WORK/stderr")"
    sleep 0.5
  done
  shot "failed_$4"
  fail "no $4 after $3 s"
}

# The light title tab of the carousel band (main menu, pause) and of the quick-race panel.
carousel_tab() { wait_for_light 666 576 "$1" "$2"; }
single_race_tab() { wait_for_light 666 416 "$1" "$2"; }

start_game
window=$(wait_for_window)

carousel_tab 60 "main menu"
sleep 1
shot 1_main_menu

press Right
press Return
single_race_tab 10 "quick race screen"
sleep 3  # the rolled car goes on show; Start! waits for it
shot 2_quick_race

press Return
sleep 1
shot 3_loading
# Esc pauses only a running race: the pause menu shows that the race has started.
sleep 4
press Escape
carousel_tab 20 "pause menu"
sleep 1
shot 4_pause

press Right
press Right
press Return
single_race_tab 20 "quick race screen after leaving the race"
sleep 1
shot 5_back_on_quick_race

press Escape
carousel_tab 10 "main menu again"
sleep 1
press Escape
sleep 1.5
shot 6_quit_question
press Return
wait_for_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
echo "ok"
