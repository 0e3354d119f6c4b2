#!/usr/bin/env bash
# Builds the game, its data and the benchmarks, and runs every benchmark of bench/, printing its
# figures: the physics step and the street objects' share of a race step on their own, and under
# a private X server with Mesa's software renderer the world and garage loads and the race frame
# times of the real program (which starts an X server of its own).
#
#   scripts/bench.sh [name ...] [-- benchmark options]
#
# Names pick benchmarks by their file name in bench/ (physics_step, race_frame, ...); options
# after "--" go to every one of them (Google Benchmark's, such as --benchmark_repetitions=3).
# Exits with 1 when any benchmark failed, for instance when the scene it measures did not happen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

names=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  names+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift
if [ ${#names[@]} -eq 0 ]; then
  for source in bench/*.cpp; do names+=("$(basename "$source" .cpp)"); done
fi
for name in "${names[@]}"; do
  [ -f "bench/$name.cpp" ] || { echo "No benchmark bench/$name.cpp" >&2; exit 2; }
done

cmake -S . -B build -DMARROWGATE_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)" --target datagen marrowgate-nightrun "${names[@]/#/bench_}"

# A private X server for the benchmarks that open a GL window.
source scripts/private_display.sh
start_private_display 1024x768

failed=()
for name in "${names[@]}"; do
  echo
  echo "== $name"
  build/bench/"bench_$name" --benchmark_counters_tabular=true "$@" || failed+=("$name")
done
echo
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed: ${failed[*]}" >&2
  exit 1
fi
echo "All benchmarks ran."
