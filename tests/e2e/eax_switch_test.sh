# The EAX option on in menu.inf: the reverb does not exist here, so the copy written back at start
# still has the option on and the one written at exit has it off.
source "$(dirname "$0")/lib.sh"

# The option is the sixth 32-bit word of menu.inf.
eax_word() { od -An -t u4 -j 20 -N 4 "$USER_FOLDER/menu.inf" | tr -d ' '; }

mkdir -p "$USER_FOLDER"
cp "$REPO/base/menu.inf" "$USER_FOLDER/menu.inf"
printf '\x01\x00\x00\x00' | dd of="$USER_FOLDER/menu.inf" bs=1 seek=20 conv=notrunc status=none
[ "$(eax_word)" = 1 ] || fail "could not switch the option on"

start_game
window=$(wait_for_window)
[ "$(eax_word)" = 1 ] || fail "the copy written at start has the option off"
sleep 1
send_keys "$window" alt+F4
wait_for_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
[ "$(eax_word)" = 0 ] || fail "the copy written at exit still has the option on"
echo "ok"
