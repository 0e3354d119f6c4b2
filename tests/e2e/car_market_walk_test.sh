# A player buys a car with the keyboard: from the main menu through the career to its hub, the
# Garage button to the car market, one card on to the Rotor GT (9600 of the 10000 a new career
# has), Buy, back to the hub and out of the game; career.inf then holds the money left and the
# car bought. The hub and the market are known by their landmarks. Screenshots go to
# test-output/e2e/.
source "$(dirname "$0")/lib.sh"

WALK=car_market
source "$(dirname "$0")/walk_lib.sh"

# A career that has been started before: Career leads to the career menu, not to name entry.
mkdir -p "$USER_FOLDER"
cp "$REPO/base/career.inf" "$USER_FOLDER/career.inf"
printf '\000' | dd of="$USER_FOLDER/career.inf" bs=1 seek=1376 conv=notrunc status=none

# A 32-bit value of career.inf at a byte offset: f4 a float, d4 an integer.
career_value() { od -An -t "$1" -j "$2" -N 4 "$USER_FOLDER/career.inf" | tr -d ' '; }

start_game
window=$(wait_for_window)

wait_until carousel 60 "main menu"
sleep 1
# Career, then Continue: Enter until the hub shows, since a screen takes no key in its fade-in.
press_until Return 3 career_hub 4 "career hub"
sleep 1
# The Garage key until the market shows.
press_until 1 3 car_market 5 "car market"
sleep 1
shot 1_market
car_market || fail "the market left by itself"

press Right
sleep 2
shot 2_second_card
# Buy waits until the card's car is on show and its swap is over; a refused press is used up.
press_until Return 3 '! car_market' 8 "purchase"
sleep 2
shot 3_after_buying

quit_through_main_menu  # the hub's Back leads there too

money=$(career_value f4 2364)
model=$(career_value d4 1380)
rating=$(career_value f4 2360)
[ "$money" = 400 ] || fail "money $money after buying the Rotor GT, not 400"
[ "$model" = 1 ] || fail "career car $model, not the Rotor GT (1)"
[ "$rating" = 100 ] || fail "rating $rating, not 100"
echo "ok (money $money, car $model, rating $rating)"
