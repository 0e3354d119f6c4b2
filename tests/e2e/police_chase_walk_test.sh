# A player starts police chase level 1 with the keyboard: from the main menu's Police Chase to the
# level list (a new career opens level 1 only, in police car 15), Start! once the police car is on
# show, and the chase loads with the player in that police car: its siren plays (reported by the
# program under MARROWGATE_REPORT_PLAYER_CAR, the null sound output being silent) and its red and
# blue light bar shows on the race screenshots. Then paused, left, and out of the game.
source "$(dirname "$0")/lib.sh"

WALK=police_chase
source "$(dirname "$0")/walk_lib.sh"

export MARROWGATE_REPORT_PLAYER_CAR=1

# The light bar stands on the roof of the player's car, held on the grid with the race camera
# behind it: its red and its blue half, or their glows, show in this band of the picture whether
# the camera is still far behind the car or has come close. A street car there shows no blue.
# Prints the smaller of the red and the blue pixel counts.
lamp_pixels() {
  local band="180x60+440+330" red blue
  red=$(convert "$1" -crop "$band" +repage -fx "(r > 0.7 && r - g > 0.3 && r - b > 0.3) ? 1 : 0" \
    -format '%[fx:int(mean * w * h)]' info:)
  blue=$(convert "$1" -crop "$band" +repage -fx "(b > 0.6 && b - r > 0.35 && b - g > 0.25) ? 1 : 0" \
    -format '%[fx:int(mean * w * h)]' info:)
  echo $((red < blue ? red : blue))
}

start_game
window=$(wait_for_window)

# Police Chase is the carousel's last item, two steps to the right: four presses, so that a press a
# slow frame missed is made up for, while one too many leaves the last item where it is.
wait_until main_menu 60 "main menu"
sleep 1
for _ in 1 2 3 4; do press Right; done
sleep 1
press Return
wait_until police_chase 15 "police chase screen"
sleep 1
shot 1_levels

# Start! waits until the police car of level 1 is on show; a refused press is used up.
press_until Return 3 '! police_chase' 8 "chase load"
wait_until 'grep -q "^Player car:" "$WORK/stderr"' 90 "report of the player's car"
grep -q "^Player car: model 15, siren playing$" "$WORK/stderr" ||
  fail "not the police car with its siren: $(grep '^Player car' "$WORK/stderr")"

# The lamps' glows take turns: pictures of the race start until one shows the bar well.
best=0
for i in $(seq 1 15); do
  import -window "$window" "$WORK/race.png"
  count=$(lamp_pixels "$WORK/race.png")
  if [ "$count" -gt "$best" ]; then best=$count; cp "$WORK/race.png" "$SHOTS/2_race.png"; fi
  [ "$best" -ge 40 ] && break
  sleep 1
done
[ "$best" -ge 40 ] || fail "no light bar on the race pictures ($best lamp pixels)"

press_until Escape 3 carousel 10 "pause menu" 1.2
press Right
press Right
press Right
press_until Return 3 police_chase 5 "police chase screen after leaving the chase"
sleep 1
shot 3_back_on_levels

quit_through_main_menu
echo "ok ($(grep '^Player car' "$WORK/stderr"), $best lamp pixels)"
