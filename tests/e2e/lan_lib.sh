# Helpers for the LAN tests: several real games, each on a machine of its own, on a private
# network the test makes itself.
#
# The script runs again inside a private network namespace of its own (unshare -n as root,
# unshare -rn otherwise). In it a bridge joins one anonymous namespace per peer through a veth
# pair; peer N has 10.77.0.N/24 with its broadcast address and a default route through its own
# link, its own X server, home folder and game. Nothing outside the outer namespace is touched and
# no packet leaves the machine. Everything the test starts ends with it.
set -euo pipefail

GAME=${1:?the program to test}
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
SKIP=77  # the exit code ctest counts as skipped

if [ -z "${LAN_TEST_INSIDE:-}" ]; then
  flags=(-rn)
  [ "$(id -u)" = 0 ] && flags=(-n)
  if ! unshare "${flags[@]}" true 2>/dev/null; then
    echo "SKIP: this machine allows no private network namespace (unshare ${flags[*]})"
    exit $SKIP
  fi
  export LAN_TEST_INSIDE=1
  exec unshare "${flags[@]}" bash "$0" "$@"
fi

WORK=$(mktemp -d)
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_VIDEODRIVER=x11
export ALSOFT_DRIVERS=null MARROWGATE_NO_MESSAGE_BOXES=1
unset XDG_DOCUMENTS_DIR
declare -A HOLDER GAME_PIDS WINDOW

cleanup() {
  local pid
  for pid in "${GAME_PIDS[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill -9 "$pid" 2>/dev/null || true; done
  for pid in $(cat "$WORK"/peer*/xvfb.pid 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  for pid in "${HOLDER[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

SHOTS=$(cd "$(dirname "$GAME")" && pwd)/test-output/e2e
fail() {
  local n
  echo "FAIL: $*" >&2
  mkdir -p "$SHOTS"
  for n in "${!GAME_PIDS[@]}"; do
    snap "$n" && cp "$WORK/peer$n/shot.png" "$SHOTS/lan_failed_peer$n.png" || true
    echo "--- peer $n stdout:" >&2; cat "$WORK/peer$n/stdout" >&2 || true
    echo "--- peer $n stderr:" >&2; tail -n 20 "$WORK/peer$n/stderr" >&2 || true
  done
  exit 1
}

ip link set lo up
ip link add lanbr type bridge
ip link set lanbr up

# Runs a command in peer $1's network namespace.
in_peer() {
  local n=$1
  shift
  nsenter --net="/proc/${HOLDER[$n]}/ns/net" "$@"
}

# Makes peer $1: its namespace, its link to the bridge and its address 10.77.0.$1.
add_peer() {
  local n=$1 outer
  outer=$(readlink /proc/self/ns/net)
  unshare -n sleep 100000 &
  HOLDER[$n]=$!
  disown
  for _ in $(seq 1 100); do
    [ "$(readlink "/proc/${HOLDER[$n]}/ns/net" 2>/dev/null)" != "$outer" ] && break
    sleep 0.02
  done
  ip link add "lanv$n" type veth peer name eth0 netns "${HOLDER[$n]}"
  ip link set "lanv$n" master lanbr up
  in_peer "$n" ip link set lo up
  in_peer "$n" ip addr add "10.77.0.$n/24" brd + dev eth0
  in_peer "$n" ip link set eth0 up
  in_peer "$n" ip route add default dev eth0
  mkdir -p "$WORK/peer$n/home"
  cheap_settings "$WORK/peer$n/home/Documents/KestrelDuneMotorworks"
}

# menu.inf with the cheapest picture (no reflections, motion blur or smoke blur, no music): several
# games share the machine's software renderer. 23 little-endian 32-bit values.
cheap_settings() {
  local values=(0 32 0 1 0 0 0 1 0 0 0 1 0 37 39 38 40 32 0 0 0 0 0) v
  mkdir -p "$1"
  for v in "${values[@]}"; do printf '%b' "$(printf '\\%03o\\%03o\\000\\000' $((v & 255)) $(((v >> 8) & 255)))"; done >"$1/menu.inf"
}

# Starts the game of peer $1 under an X server of its own; extra environment words may follow.
start_peer_game() {
  local n=$1 dir=$WORK/peer$1
  shift
  (exec nsenter --net="/proc/${HOLDER[$n]}/ns/net" bash -c '
    dir=$1; repo=$2; game=$3; shift 3
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
    echo $! >"$dir/xvfb.pid"
    for _ in $(seq 1 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -n 1 "$dir/display") HOME=$dir/home "$@"
    echo $$ >"$dir/game.pid"
    cd "$repo" && exec "$game" >"$dir/stdout" 2>"$dir/stderr"' _ "$dir" "$REPO" "$GAME" "$@") &
  disown
  # The game's own id comes from the shell that becomes it.
  for _ in $(seq 1 200); do [ -s "$dir/game.pid" ] && break; sleep 0.05; done
  GAME_PIDS[$n]=$(cat "$dir/game.pid")
}

# Runs an X client of peer $1 on its display.
on_display() {
  local n=$1
  shift
  in_peer "$n" env DISPLAY=":$(head -n 1 "$WORK/peer$n/display")" "$@"
}

alive() { kill -0 "${GAME_PIDS[$1]}" 2>/dev/null || fail "the game of peer $1 ended: $(tail -n 5 "$WORK/peer$1/stderr")"; }

wait_for_window() {
  local n=$1 id
  for _ in $(seq 1 300); do
    id=$(on_display "$n" xdotool search --name "Marrowgate Nightrun" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then WINDOW[$n]=$id; return 0; fi
    alive "$n"
    sleep 0.1
  done
  fail "no game window on peer $n after 30 s"
}

# A key of peer $1 held for $3 seconds (0.2 unless given): the game reads held keys once a frame.
# Each peer's X server has the game's window alone, so the keys go to it.
press() {
  on_display "$1" xdotool windowfocus --sync "${WINDOW[$1]}" 2>/dev/null || true
  on_display "$1" xdotool keydown "$2"
  sleep "${3:-0.2}"
  on_display "$1" xdotool keyup "$2"
}
hold() { on_display "$1" xdotool keydown "$2"; }
release() { on_display "$1" xdotool keyup "$2"; }

# The window of peer $1 as $WORK/peer$1/shot.png, and the brightness or colour of its pixels.
snap() { on_display "$1" import -window root "$WORK/peer$1/shot.png" 2>/dev/null; }
brightness() { convert "$WORK/peer$1/shot.png" -crop "1x1+$2+$3" -format '%[fx:int(255*mean)]' info:; }
light() { [ "$(brightness "$1" "$2" "$3")" -gt 170 ]; }
orange() {
  local rb
  rb=$(convert "$WORK/peer$1/shot.png" -crop "1x1+$2+$3" -format '%[fx:int(255*r)] %[fx:int(255*b)]' info:)
  [ "${rb% *}" -gt 200 ] && [ "${rb#* }" -lt 160 ]
}
# The landmarks of the quick-race walk: the main menu's band and the quick-race header's sign.
main_menu() { snap "$1" && light "$1" 666 576 && light "$1" 940 570 && ! orange "$1" 146 109; }
single_race() { snap "$1" && light "$1" 666 416 && light "$1" 900 410 && orange "$1" 146 109; }

# Waits up to $2 seconds until `$1` holds; $3 names the goal.
wait_until() {
  local until=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$until" ]; do
    eval "$1" && return 0
    sleep 0.5
  done
  fail "no $3 after $2 s"
}

# Walks peer $1 from the main menu to the quick-race screen: one step right (a held arrow repeats
# after a third of a second), then Return, pressed again only while the main menu is still there.
to_single_race() {
  local n=$1
  wait_for_window "$n"
  wait_until "main_menu $n" 90 "main menu on peer $n"
  sleep 1
  press "$n" Right
  sleep 1
  for _ in $(seq 1 4); do
    press "$n" Return 0.5
    for _ in $(seq 1 16); do
      single_race "$n" && return 0
      sleep 0.5
    done
    main_menu "$n" || break
  done
  wait_until "single_race $n" 20 "quick-race screen on peer $n"
}

# Presses LAN Race (key 2) on every peer given, all at once, once each quick-race screen has
# settled (its car swap done: a press before that is refused). The key is held for a few frames
# of a slow machine; the peers whose press went unseen get it again together.
press_lan_race() {
  local n pids missing=("$@")
  sleep 5
  for _ in $(seq 1 5); do
    pids=()
    for n in "${missing[@]}"; do press "$n" 2 0.8 & pids+=($!); done
    wait "${pids[@]}"
    sleep 0.5
    local still=()
    for n in "${missing[@]}"; do
      grep -q "^LAN: looking for a host" "$WORK/peer$n/stdout" 2>/dev/null || still+=("$n")
    done
    [ ${#still[@]} -eq 0 ] && return 0
    missing=("${still[@]}")
  done
  fail "LAN Race was not taken on peers ${missing[*]}"
}

# Waits up to $3 seconds for a line matching $2 on peer $1's standard output.
wait_for_line() {
  local n=$1 pattern=$2 until=$((SECONDS + $3))
  while [ "$SECONDS" -lt "$until" ]; do
    grep -q -- "$pattern" "$WORK/peer$n/stdout" 2>/dev/null && return 0
    alive "$n"
    sleep 0.5
  done
  fail "peer $n printed no \"$pattern\" within $3 s"
}

line_of() { grep -m1 -- "$2" "$WORK/peer$1/stdout"; }
