# The save files in the user folder: a first start copies the fallback files there, a later start
# keeps valid files exactly, and a broken menu.inf is replaced by a valid one.
source "$(dirname "$0")/lib.sh"

# Little-endian 32-bit values as bytes.
le32() {
  local v
  for v in "$@"; do
    v=$((v & 0xFFFFFFFF))
    printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $((v >> 8 & 255)))"
    printf "\\x$(printf %02x $((v >> 16 & 255)))\\x$(printf %02x $((v >> 24 & 255)))"
  done
}

# Starts the game, checks its window size, lets it run for $2 seconds and closes it.
run_game() {
  local size=$1 seconds=$2 window geometry
  start_game
  window=$(wait_for_window)
  geometry=$(xdotool getwindowgeometry "$window")
  echo "$geometry" | grep -q "Geometry: $size" || fail "window is not $size: $geometry"
  sleep "$seconds"
  send_keys "$window" alt+F4
  wait_for_exit 20
  [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
}

same() { cmp -s "$1" "$2" || fail "$3: $(xxd "$1" | head -n 4)"; }

# 1. No user files: both fallback files are copied at start, and the exit (after the first load,
#    which rewrites the catalogue from the built-in values) writes the same bytes again.
[ ! -e "$USER_FOLDER" ] || fail "the user folder exists before the first start"
start_game
window=$(wait_for_window)
same "$USER_FOLDER/menu.inf" "$REPO/base/menu.inf" "menu.inf not copied at start"
same "$USER_FOLDER/career.inf" "$REPO/base/career.inf" "career.inf not copied at start"
sleep 8
send_keys "$window" alt+F4
wait_for_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
same "$USER_FOLDER/menu.inf" "$REPO/base/menu.inf" "menu.inf changed at exit"
same "$USER_FOLDER/career.inf" "$REPO/base/career.inf" "career.inf changed at exit"

# 2. Valid user files of the player's own are read and written back unchanged: resolution 1
#    (1280x768), no reflection, traffic 2, nitro on Shift, and a career with 5000 in money.
le32 1 32 0 1 0 0 0 2 0 1 0 1 0 0x41 0x44 0x57 0x53 0x10 0 0 0 0 0 > "$USER_FOLDER/menu.inf"
printf '\x00\x40\x9c\x45' | dd of="$USER_FOLDER/career.inf" bs=1 seek=2364 conv=notrunc status=none
cp "$USER_FOLDER/menu.inf" "$WORK/menu.expected"
cp "$USER_FOLDER/career.inf" "$WORK/career.expected"
run_game 1280x768 1
same "$USER_FOLDER/menu.inf" "$WORK/menu.expected" "the player's menu.inf was not kept"
same "$USER_FOLDER/career.inf" "$WORK/career.expected" "the player's career.inf was not kept"

# 3. A menu.inf of 10 bytes counts as missing: the game opens its window at the fallback size and
#    the user folder holds a valid copy again.
head -c 10 "$WORK/menu.expected" > "$USER_FOLDER/menu.inf"
run_game 1024x768 1
same "$USER_FOLDER/menu.inf" "$REPO/base/menu.inf" "the broken menu.inf was not replaced"
same "$USER_FOLDER/career.inf" "$WORK/career.expected" "career.inf changed"
ls -A "$USER_FOLDER" | grep -qvx -e menu.inf -e career.inf && fail "stray files: $(ls -A "$USER_FOLDER")"
echo "ok"
