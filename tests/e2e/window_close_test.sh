# The game opens its full-screen window, closes on Alt+F4 and shuts down in order.
source "$(dirname "$0")/lib.sh"

start_game
window=$(wait_for_window)
geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry" | grep -q "Geometry: 1024x768" || fail "window is not 1024x768: $geometry"
sleep 1
send_keys "$window" alt+F4
wait_for_exit 10
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
# The last shutdown step opens the statistics page.
grep -q "^file://$REPO/base/stats/tarnwickbolero.html$" "$WORK/opened" || fail "statistics page not opened"
echo "ok"
