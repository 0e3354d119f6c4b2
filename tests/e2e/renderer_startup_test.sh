# The real program starts its renderer at anti-aliasing 0, 4 and 8 (the software renderer offers
# at most 4 samples), runs, and shuts down in order; the stored setting is kept.
source "$(dirname "$0")/lib.sh"

# menu.inf: 23 little-endian 32-bit values; value 13 is the anti-aliasing sample count.
write_menu_file() {
  local samples=$1 values=(0 32 1 0 0 0 0 0 0 1 0 1 "$samples" 37 39 38 40 16 0 0 0 0 0) v
  mkdir -p "$USER_FOLDER"
  : >"$USER_FOLDER/menu.inf"
  for v in "${values[@]}"; do
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255)))" \
      >>"$USER_FOLDER/menu.inf"
  done
}

for samples in 0 4 8; do
  write_menu_file "$samples"
  start_game
  window=$(wait_for_window)
  sleep 1
  kill -0 "$GAME_PID" 2>/dev/null || fail "AA $samples: the game ended at start-up: $(cat "$WORK/stderr")"
  send_keys "$window" alt+F4
  wait_for_exit 10
  [ "$EXIT_CODE" = 0 ] || fail "AA $samples: exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
  for bad in "Initialization Failed" "incomplete" "does not compile" "Error linking" "Anti-aliasing off" "ERROR"; do
    if grep -q "$bad" "$WORK/stderr"; then fail "AA $samples: \"$bad\" on stderr: $(cat "$WORK/stderr")"; fi
  done
  stored=$(od -An -tu4 -j48 -N4 "$USER_FOLDER/menu.inf" | tr -d ' ')
  [ "$stored" = "$samples" ] || fail "AA $samples: menu.inf holds $stored after the run"
  rm -f "$WORK/opened"
done
echo "ok"
