# The main menu after start stands over the lit showroom: the car on show in the middle of the
# picture, the room's wall behind it and the polished floor under it are drawn, none of them
# black. The screenshot goes to the build tree's test-output/e2e/showroom/.
source "$(dirname "$0")/lib.sh"

SHOTS=$(dirname "$GAME")/test-output/e2e/showroom
mkdir -p "$SHOTS"
rm -f "$SHOTS"/*.png

# The mean of the three colour channels 0..255 (a saturated paint counts in full) and the spread of
# the brightness in the box $3 x $4 whose top left corner is ($1, $2).
mean() { convert "$WORK/probe.png" -crop "$3x$4+$1+$2" -format '%[fx:int(255*mean)]' info:; }
spread() { convert "$WORK/probe.png" -crop "$3x$4+$1+$2" -colorspace Gray -format '%[fx:int(255*standard_deviation)]' info:; }

start_game
window=$(wait_for_window)
wait_until carousel 60 "main menu"
sleep 4  # the camera glides to the main menu's view
shot main_menu
snap

car=$(mean 380 260 260 120)
wall=$(mean 700 40 300 150)
floor=$(mean 150 470 700 60)
[ "$car" -gt 45 ] || fail "the car on show is dark (mean $car): see $SHOTS/main_menu.png"
[ "$(spread 380 260 260 120)" -gt 15 ] || fail "the car on show is a flat patch: see $SHOTS/main_menu.png"
[ "$wall" -gt 25 ] || fail "the showroom's wall is dark (mean $wall)"
[ "$floor" -gt 5 ] || fail "the floor is black (mean $floor)"
echo "main menu: car $car, wall $wall, floor $floor"
