# A player's walk through the menus with the keyboard: from the main menu to a quick race, the
# race started, driven off the grid with the throttle held, paused, left back to the quick-race
# screen, then back to the main menu and out through "Quit the game?". The software renderer is
# held to two threads, as on a small machine (about five frames a second in the race).
# Screenshots of each stop go to the build tree's test-output/e2e/.
source "$(dirname "$0")/lib.sh"
export LP_NUM_THREADS=2

WALK=quick_race
source "$(dirname "$0")/walk_lib.sh"

# The race HUD's speed readout: a single digit at a standstill, two or more from 10 km/h on.
race_shown() { snap && [ "$(speed_readout_width "$WORK/probe.png")" -ge 5 ]; }
driving() { snap && [ "$(speed_readout_width "$WORK/probe.png")" -ge 15 ]; }

start_game
window=$(wait_for_window)

wait_until main_menu 60 "main menu"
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
wait_until race_shown 60 "race on show"
shot 4_grid
# The throttle held through the countdown: once the grid is released the car drives off.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool keydown Up
wait_until driving 60 "car driving off the grid"
shot 5_driving
xdotool keyup Up
# Esc pauses only a running race. Race frames on the software renderer are slow, so the key is
# held longer; the pause menu has no Esc button.
press_until Escape 3 pause_menu 10 "pause menu" 1.2
sleep 1
shot 6_pause

# Exit is the last item: a third step is refused, so one press going unseen does no harm.
press Right
press Right
press Right
press_until Return 3 single_race 5 "quick race screen after leaving the race"
sleep 1
shot 7_back_on_quick_race

press Escape
wait_until main_menu 10 "main menu again"
sleep 1
press Escape
wait_until dialog 10 "quit question"
sleep 1
shot 8_quit_question
press Return
wait_for_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
echo "ok"
