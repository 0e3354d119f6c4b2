# Two real games on two machines of a private network: LAN Race on both quick-race screens at once.
# The one with the larger address hosts, the other joins it and loads the host's track, and both
# reach the race. Screenshots of both races go to the build tree's test-output/e2e/.
source "$(dirname "$0")/lan_lib.sh"

mkdir -p "$SHOTS"
for n in 1 2; do
  add_peer $n
  start_peer_game $n MARROWGATE_FRAME_MILLISECONDS=50
done
for n in 1 2; do to_single_race $n; done
press_lan_race 1 2

wait_for_line 2 "^LAN: hosting at 10.77.0.2$" 30
wait_for_line 1 "^LAN: joined the host at 10.77.0.2 in slot 0$" 30
wait_for_line 2 "^LAN: 10.77.0.1 joins in slot 0$" 30
for n in 1 2; do wait_for_line $n "^LAN race: track" 120; done
host=$(line_of 2 "^LAN race:")
client=$(line_of 1 "^LAN race:")
[[ "$host" == *", host, 2 players" ]] || fail "the host's race: $host"
[[ "$client" == *", client, 2 players" ]] || fail "the client's race: $client"
[ "${host%%,*}" = "${client%%,*}" ] || fail "not the same track: \"$host\" and \"$client\""

# Both draw the race: the city at night is dark but not black.
sleep 3
for n in 1 2; do
  snap $n
  cp "$WORK/peer$n/shot.png" "$SHOTS/lan_race_peer$n.png"
  mean=$(convert "$WORK/peer$n/shot.png" -colorspace Gray -format "%[fx:mean]" info:)
  awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }' || fail "peer $n shows a black screen"
done
echo "ok ($host / $client)"
