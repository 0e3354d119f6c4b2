# Three real games on three machines of a private network race each other: the one with the
# largest address hosts and the others join it. Every machine prints the cars' positions it sees:
# the clients' cars move on the host and the host's car moves on the clients. Then the host's
# process is stopped: the client in the last slot takes over as host after a second of silence,
# the other client follows it, and the race still ends with results on both. The traffic of the
# race (bytes per second to each client at the race step rate) is printed at the end.
source "$(dirname "$0")/lan_lib.sh"

# The race ends 14 seconds of race steps after the start; every frame is 50 ms of game time, so a
# loaded machine runs the race slowly instead of not at all.
for n in 1 2 3; do
  add_peer $n
  start_peer_game $n MARROWGATE_FRAME_MILLISECONDS=50 MARROWGATE_RACE_SECONDS=14 MARROWGATE_RACE_REPORT=1
done
for n in 1 2 3; do to_single_race $n; done
press_lan_race 1 2 3

wait_for_line 3 "^LAN: hosting at 10.77.0.3$" 30
for n in 1 2; do wait_for_line $n "^LAN: joined the host at 10.77.0.3 in slot [01]$" 30; done
for n in 1 2 3; do wait_for_line $n "^LAN race: track" 120; done
track=$(line_of 3 "^LAN race:")
[[ "$track" == *", host, 3 players" ]] || fail "the host's race: $track"
for n in 1 2; do
  line=$(line_of $n "^LAN race:")
  [[ "$line" == *", client, 3 players" ]] || fail "peer $n's race: $line"
  [ "${line%%,*}" = "${track%%,*}" ] || fail "peer $n races \"$line\", the host \"$track\""
done
slot_of() { line_of "$1" "^LAN: joined" | sed 's/.* in slot //'; }
if [ "$(slot_of 1)" = 1 ]; then successor=1 follower=2; else successor=2 follower=1; fi

# Position "x z" of car $2 in the first or last position line of peer $1 ($3: head or tail).
position() { grep '^Race cars' "$WORK/peer$1/stdout" | $3 -n 1 | sed "s/.* $2 (\([-0-9.]*\), \([-0-9.]*\)).*/\1 \2/"; }
moved() {
  local from to
  from=$(position "$1" "$2" head)
  to=$(position "$1" "$2" tail)
  awk -v a="$from" -v b="$to" 'BEGIN { split(a, p); split(b, q); exit !((q[1]-p[1])^2 + (q[2]-p[2])^2 > 9) }'
}

# Everybody drives. On the host the clients' cars are cars 1 and 2 (slot + 1); on a client the
# host's car takes the client's own former car number.
for n in 1 2 3; do hold $n Up; done
all_moved() {
  moved 3 1 && moved 3 2 && moved 1 $(($(slot_of 1) + 1)) && moved 2 $(($(slot_of 2) + 1))
}
wait_until all_moved 150 "cars moving on every machine"
echo "host sees: $(grep '^Race cars' "$WORK/peer3/stdout" | tail -n 1)"
for n in 1 2; do echo "peer $n sees: $(grep '^Race cars' "$WORK/peer$n/stdout" | tail -n 1)"; done

# The host's figure: the state packet to each client at the race step rate.
traffic=$(grep "^LAN traffic (host)" "$WORK/peer3/stdout" | tail -n 1 || true)

# The host falls silent.
kill -STOP "${GAME_PIDS[3]}"
wait_for_line $successor "^LAN: the host at 10.77.0.3 fell silent; taking over as host$" 60
wait_for_line $follower "^LAN: following the new host at 10.77.0.$successor$" 30
grep -q "taking over" "$WORK/peer$follower/stdout" && fail "peer $follower, not in the last slot, took over too"
for n in $successor $follower; do
  wait_for_line $n "^Race over: place [1-4]$" 150
  wait_for_line $n "^Results shown$" 60
done
[ -n "$traffic" ] && echo "host, before it fell silent: $traffic"
echo "ok (peer $successor took over from the stopped host, peer $follower followed)"
