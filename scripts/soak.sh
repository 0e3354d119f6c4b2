#!/usr/bin/env bash
# The long race soak: the race step headless on the generated city, four computer-driven cars,
# city traffic and street objects, once for each race type, one after the other (each run takes
# one core; the simulated minutes pass as fast as the machine steps them). Between them the four
# runs race on all 28 career tracks.
# Usage: scripts/soak.sh [build folder, default build] [simulated minutes per race type, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build}
minutes=${2:-30}
cmake --build "$tree" --target race_soak >/dev/null
failed=0
types=(circle speedtrap pursuit chase)
for i in "${!types[@]}"; do
  tracks=$(seq -s, $((i + 1)) 4 28)
  echo "== ${types[$i]}, $minutes simulated minutes, tracks $tracks"
  if ! "$tree/tests/race_soak" --race-type "${types[$i]}" --tracks "$tracks" --minutes "$minutes"; then failed=1; fi
done
exit $failed
