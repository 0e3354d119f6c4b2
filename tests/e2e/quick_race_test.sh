# The real program starts a quick race without the menus (MARROWGATE_QUICK_RACE), draws race
# frames until its frame limit, reports their times and shuts down in order. The throttle is held
# from the start: the race must leave the grid and the player's car must drive off. The last
# screenshot taken while it raced is kept as test-output/quick_race.png beside the program, and
# the fastest one as test-output/quick_race_moving.png.
source "$(dirname "$0")/lib.sh"

# Enough frames for the four seconds of countdown and a few of driving at the software
# renderer's 5 to 16 frames a second (each frame counts for at most a tenth of a second).
FRAMES=200
OUTPUT=$(cd "$(dirname "$GAME")" && pwd)/test-output
mkdir -p "$OUTPUT"
export MARROWGATE_QUICK_RACE=2 MARROWGATE_QUICK_RACE_FRAMES=$FRAMES
start_game
window=$(wait_for_window)
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool keydown Up

# A screenshot every second until the game ends by itself; the last one is of the race. The one
# with the widest speed readout shows the car at its fastest.
shots=0
fastest=1
for _ in $(seq 1 110); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  if timeout 10 import -window "$window" "$WORK/next.png" 2>/dev/null; then
    mv "$WORK/next.png" "$WORK/shot.png"
    shots=$((shots + 1))
    width=$(speed_readout_width "$WORK/shot.png")
    if [ "$width" -gt "$fastest" ]; then
      fastest=$width
      cp "$WORK/shot.png" "$WORK/fastest.png"
    fi
  fi
  sleep 1
done
xdotool keyup Up
wait_for_exit 30
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
grep -q "^Race frames: $FRAMES, median [0-9.]* ms, 95th percentile [0-9.]* ms$" "$WORK/stderr" ||
  fail "no race-frame figures on stderr: $(cat "$WORK/stderr")"
for bad in "Initialization Failed" "incomplete" "Error linking" "ERROR"; do
  if grep -q "$bad" "$WORK/stderr"; then fail "\"$bad\" on stderr: $(cat "$WORK/stderr")"; fi
done
[ -s "$USER_FOLDER/career.inf" ] || fail "the career was not saved at the end"
[ "$shots" -gt 0 ] || fail "no screenshot of the running game"
cp "$WORK/shot.png" "$OUTPUT/quick_race.png"
# Held on the grid the readout shows a single 0; two digits mean the car drove at 10 km/h or more.
[ "$fastest" -ge 15 ] || fail "the player's car never showed 10 km/h under the held throttle (readout $fastest px wide)"
cp "$WORK/fastest.png" "$OUTPUT/quick_race_moving.png"

# The city at night is dark but not black: the race frame lights the road, the buildings and the
# cars in many colours.
colours=$(convert "$WORK/shot.png" -format "%k" info:)
mean=$(convert "$WORK/shot.png" -colorspace Gray -format "%[fx:mean]" info:)
[ "$colours" -gt 500 ] || fail "the last screenshot has only $colours colours"
awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }' || fail "the last screenshot is black (mean $mean)"
echo "ok ($(grep '^Race frames' "$WORK/stderr"); speed readout $fastest px wide)"
