# The real program starts a quick race without the menus (MARROWGATE_QUICK_RACE), draws race
# frames until its frame limit, reports their times and shuts down in order. The last screenshot
# taken while it raced is kept as test-output/quick_race.png beside the program.
source "$(dirname "$0")/lib.sh"

FRAMES=40
OUTPUT=$(cd "$(dirname "$GAME")" && pwd)/test-output
mkdir -p "$OUTPUT"
export MARROWGATE_QUICK_RACE=2 MARROWGATE_QUICK_RACE_FRAMES=$FRAMES
start_game
window=$(wait_for_window)

# A screenshot every second until the game ends by itself; the last one is of the race.
shots=0
for _ in $(seq 1 100); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  if timeout 10 import -window "$window" "$WORK/next.png" 2>/dev/null; then
    mv "$WORK/next.png" "$WORK/shot.png"
    shots=$((shots + 1))
  fi
  sleep 1
done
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

# The city at night is dark but not black: the race frame lights the road, the buildings and the
# cars in many colours.
colours=$(convert "$WORK/shot.png" -format "%k" info:)
mean=$(convert "$WORK/shot.png" -colorspace Gray -format "%[fx:mean]" info:)
[ "$colours" -gt 500 ] || fail "the last screenshot has only $colours colours"
awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }' || fail "the last screenshot is black (mean $mean)"
echo "ok ($(grep '^Race frames' "$WORK/stderr"))"
