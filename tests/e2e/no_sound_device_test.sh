# With no sound output at all the game ends at once with -1 and one line on standard error.
source "$(dirname "$0")/lib.sh"

export ALSOFT_DRIVERS=no-such-output
start_game
wait_for_exit 20
[ "$EXIT_CODE" = 255 ] || fail "exit code $EXIT_CODE, not -1"
[ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "stderr is not one line: $(cat "$WORK/stderr")"
grep -q "sound device" "$WORK/stderr" || fail "stderr does not name the sound device: $(cat "$WORK/stderr")"
[ ! -e "$WORK/opened" ] || fail "the shutdown steps ran"
echo "ok"
