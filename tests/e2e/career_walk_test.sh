# A new player's first career race with the keyboard: from the main menu to the name entry (the
# name typed as fast as a typist would), the career hub (the locked second episode refused), the
# briefing of race 1, the race (ended after a few seconds as a finish in first place by
# MARROWGATE_FINISH_RACE), the finish table and back to the hub; then the briefing of race 2 and
# out through "Quit the game?". career.inf must hold the name, the prize, the race and the
# selection. Screenshots go to test-output/e2e/career/.
source "$(dirname "$0")/lib.sh"

WALK=career
source "$(dirname "$0")/walk_lib.sh"

# The race ends some five seconds after its start at the software renderer's frame rate, which
# the lightest settings keep as high as they go: no car reflection, city traffic, motion blur or
# smoke layer (words 2, 7, 8 and 9 of menu.inf).
export MARROWGATE_FINISH_RACE=60
mkdir -p "$USER_FOLDER"
cp "$REPO/base/menu.inf" "$USER_FOLDER/menu.inf"
for word in 2 7 8 9; do
  printf '\x00\x00\x00\x00' | dd of="$USER_FOLDER/menu.inf" bs=4 seek=$word conv=notrunc status=none
done
start_game
window=$(wait_for_window)

wait_until carousel 60 "main menu"
sleep 1
shot 1_main_menu
echo "$SECONDS s: main menu"

# A new player's first Career pick opens the name entry.
press Return
wait_until name_entry 15 "name entry"
sleep 1
# The default name goes at the first letter; the digit is not a letter and is ignored.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool type --delay 40 "Max7"
sleep 1
shot 2_name_entry

press_until Return 3 career_hub 5 "career hub"
sleep 2
shot 3_hub
# The second episode is locked: Up is refused and the first stays selected.
press Up
sleep 1
shot 4_hub_locked_episode

press_until Return 3 briefing 5 "briefing of race 1"
sleep 1
shot 5_briefing

# Start! takes the race only once the briefing has fully faded in; a refused press is used up.
press_until Return 3 "! briefing" 5 "race load"
# The seam ends the race; the result overlay, the garage load and the finish table follow.
sleep 4
shot 6_race
echo "$SECONDS s: racing"
wait_until finish_table 100 "finish table"
sleep 1
shot 7_results
echo "$SECONDS s: finish table"

press_until Return 3 career_hub 5 "career hub after the race"
sleep 2
shot 8_hub_after_race

# The next race: its briefing shows the Speed Trap race of the new career's table.
press Right
sleep 1
press_until Return 3 briefing_speed_trap 5 "briefing of race 2"
sleep 1
shot 9_briefing_race_2
echo "$SECONDS s: briefing of race 2"
press_until Escape 3 career_hub 5 "career hub from the briefing"
sleep 1

quit_through_main_menu  # the hub's Back leads there

# career.inf: the record's fields at their offsets.
CAREER=$USER_FOLDER/career.inf
[ "$(stat -c %s "$CAREER")" = 2476 ] || fail "career.inf is not the 2476-byte record"
i32() { od -An -t d4 -j "$1" -N 4 "$CAREER" | tr -d ' '; }
f32() { od -An -t f4 -j "$1" -N 4 "$CAREER" | awk '{ printf "%d", $1 }'; }
name=$(dd if="$CAREER" bs=1 skip=2368 count=9 status=none | tr -d '\0')
check() { [ "$2" = "$3" ] || fail "career.inf: $1 is $2, not $3"; }
check "the name" "$name" "Max"
check "the name's length" "$(i32 2380)" 3
check "the money (10000 and the first prize)" "$(f32 2364)" 20000
check "the rating" "$(f32 2360)" 100
check "races run on race 1" "$(i32 1640)" 1
check "wins on race 1" "$(i32 1520)" 1
check "the best place on race 1" "$(i32 1400)" 1
check "races run on race 2" "$(i32 1644)" 0
record=$(( $(i32 1880) * 6000 + $(i32 2000) * 100 + $(i32 2120) ))
[ "$record" -gt 0 ] || fail "career.inf: no record time for race 1"
check "the selected race" "$(i32 1388)" 2
check "the selected episode" "$(i32 1392)" 0
check "the highest open episode" "$(i32 1396)" 0
echo "ok"
