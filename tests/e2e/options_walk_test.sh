# A player's walk through the options with quick taps of the keys: on Graphics the resolution
# steps to the one mode the test display offers (1920 x 1200), Accept asks for a restart and City
# traffic goes up to Max; a look at Sound with the restart notice; on Controls the Nitro key is
# rebound to N. After the exit menu.inf holds the three values, and the next start opens its
# window at the new resolution. Screenshots go to the build tree's test-output/e2e/options/.
source "$(dirname "$0")/lib.sh"

SHOTS=$(dirname "$GAME")/test-output/e2e/options
mkdir -p "$SHOTS"
rm -f "$SHOTS"/*.png

# True for the yellow of the notice's icon (the frame's pink corner beside it has little green).
amber() {
  local rgb
  rgb=$(convert "$WORK/probe.png" -crop "1x1+$1+$2" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
  set -- $rgb
  [ "$1" -gt 200 ] && [ "$2" -gt 140 ] && [ "$3" -lt 160 ]
}

# The brightest gray of row $1's label (rows 1..7): a row's text is near white, an empty row
# shows the dim showroom through the window. The frame's shine sweeps over the window now and then
# and lights empty rows for a moment, so the landmarks below hold at rest and are polled.
row_label() {
  local y=$((223 + 154 * ($1 - 1) / 3))
  convert "$WORK/probe.png" -crop "140x20+246+$y" -colorspace Gray -format '%[fx:int(255*maxima)]' info:
}
row() { [ "$(row_label "$1")" -gt 220 ]; }
# The cursor's band on row $1: the highlighted row's middle is a bright cyan, the others stay a
# dark blue (green below 60 where the band shows above 90).
cursor_on() {
  local y=$((233 + 154 * ($1 - 1) / 3))
  snap && [ "$(convert "$WORK/probe.png" -crop "1x1+500+$y" -format '%[fx:int(255*g)]' info:)" -gt 80 ]
}
# Moves the cursor down one row at a time to row $1, each step seen before the next: a tap that
# a slow frame missed is tapped again, and none is counted twice.
cursor_down_to() {
  local r
  for r in $(seq 2 "$1"); do tap_until Down "cursor_on $r" 4 "cursor on row $r"; done
}
no_row() { [ "$(row_label "$1")" -lt 120 ]; }

# Landmarks of the option window: its light title tab on both sides of the title, and how many
# rows it shows (Graphics 7, Sound 3, Controls 5).
option_window() { snap && light 600 188 && light 810 188; }
graphics() { option_window && row 6 && row 7; }
sound() { option_window && row 3 && no_row 4 && no_row 5; }
controls() { option_window && row 5 && no_row 6 && no_row 7; }
options_carousel() { carousel && ! light 600 188 && ! main_menu; }
# The restart notice's icon. It pulses about once a second, and a poll of the same length would
# see it at the same dim moment every time: a few pictures a quarter of a second apart.
notice() {
  for _ in 1 2 3 4; do
    snap && amber 102 704 && return 0
    sleep 0.25
  done
  return 1
}

# The 32-bit value number $1 (1..23) of menu.inf.
menu_value() { od -An -t d4 -j $((4 * ($1 - 1))) -N 4 "$USER_FOLDER/menu.inf" | tr -d ' '; }

start_game
window=$(wait_for_window)
wait_until carousel 60 "main menu"
sleep 1

# Options, then its first item, Graphics.
tap_until 1 options_carousel 4 "options"
tap_until Return graphics 4 "graphics screen"
sleep 1
shot 1_graphics

tap Right     # Display Resolution: the next mode the display offers
tap Return    # Accept: the new resolution waits for the next start
cursor_down_to 4
tap Right     # City traffic: Normal to Max
wait_until notice 10 "restart notice on Graphics"
shot 2_graphics_changed

tap_until Escape options_carousel 4 "options after graphics"
sleep 1
tap Right
tap_until Return sound 4 "sound screen"
sleep 1
wait_until notice 10 "restart notice on Sound"
shot 3_sound

tap_until Escape options_carousel 4 "options after sound"
sleep 1
tap Right
tap_until Return controls 4 "controls screen"
sleep 1
cursor_down_to 5                      # Nitro
tap Return                            # Change: the row reads "Press"
sleep 0.5
shot 4_controls_press
tap n
sleep 0.5
shot 5_controls_bound

tap_until Escape options_carousel 4 "options after controls"
tap_until Escape main_menu 4 "main menu again"
tap_until Escape dialog 4 "quit question"
sleep 1
tap Return
wait_for_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"

[ "$(menu_value 1)" = 9 ] || fail "resolution index $(menu_value 1), not 9 (1920x1200)"
[ "$(menu_value 8)" = 2 ] || fail "city traffic $(menu_value 8), not 2"
[ "$(menu_value 18)" = $((0x4E)) ] || fail "nitro key $(menu_value 18), not N (78)"
for v in 14:37 15:39 16:38 17:40 13:0; do
  [ "$(menu_value "${v%:*}")" = "${v#*:}" ] || fail "value ${v%:*} is $(menu_value "${v%:*}"), not ${v#*:}"
done

# The next start opens at the new resolution and keeps the file as it is.
cp "$USER_FOLDER/menu.inf" "$WORK/menu.expected"
start_game
window=$(wait_for_window)
geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry" | grep -q "Geometry: 1920x1200" || fail "the next start is not at 1920x1200: $geometry"
sleep 1
send_keys "$window" alt+F4
wait_for_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE on the second start; stderr: $(cat "$WORK/stderr")"
cmp -s "$USER_FOLDER/menu.inf" "$WORK/menu.expected" || fail "the second start changed menu.inf"
echo "ok"
