# The EAX option on in menu.inf: the reverb does not exist here, so the copy written back at start
# still has the option on and the one written at exit has it off. The file given to the game also
# has the anisotropy word at 0, which reading always makes 1: the copy written at start must show
# that change and no other, so an unwritten file cannot pass for a written one.
source "$(dirname "$0")/lib.sh"

# Writes the 32-bit little-endian value $2 as word $1 (from 1) of the file $3.
set_word() { printf "\\x$(printf %02x "$2")\\x00\\x00\\x00" | dd of="$3" bs=1 seek=$((4 * ($1 - 1))) conv=notrunc status=none; }
# The file's bytes in hex, for the failure messages.
bytes() { od -An -t x1 -v "$1" | tr -d '\n'; }
same() { cmp -s "$1" "$2" || fail "$3: $(bytes "$1") instead of $(bytes "$2")"; }

mkdir -p "$USER_FOLDER"
cp "$REPO/base/menu.inf" "$USER_FOLDER/menu.inf"
set_word 6 1 "$USER_FOLDER/menu.inf"   # EAX on
set_word 12 0 "$USER_FOLDER/menu.inf"  # anisotropy off
cp "$USER_FOLDER/menu.inf" "$WORK/given"
cp "$WORK/given" "$WORK/at_start"
set_word 12 1 "$WORK/at_start"
cp "$WORK/at_start" "$WORK/at_exit"
set_word 6 0 "$WORK/at_exit"
cmp -s "$WORK/given" "$WORK/at_start" && fail "the expected copies do not differ"

start_game
window=$(wait_for_window)
same "$USER_FOLDER/menu.inf" "$WORK/at_start" "the copy written at start"
sleep 1
send_keys "$window" alt+F4
wait_for_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
same "$USER_FOLDER/menu.inf" "$WORK/at_exit" "the copy written at exit"
echo "ok"
