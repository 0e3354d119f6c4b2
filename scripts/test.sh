#!/usr/bin/env bash
# Builds everything and runs every test: the main build (warnings as errors) with the unit, GL and
# end-to-end tests under a private X server, the unit tests again under AddressSanitizer with
# UndefinedBehaviorSanitizer, and under ThreadSanitizer, and every file-reader fuzz target (clang,
# libFuzzer) for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
configure() {  # build folder, then extra options
  local dir=$1
  shift
  cmake -S . -B "$dir" -DMARROWGATE_WERROR=ON "$@" >/dev/null
}

configure build
cmake --build build -j"$jobs"
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DMARROWGATE_SANITIZE=address,undefined -DMARROWGATE_BENCH=OFF -DMARROWGATE_DATA=OFF
cmake --build build-asan -j"$jobs"
configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DMARROWGATE_SANITIZE=thread -DMARROWGATE_BENCH=OFF -DMARROWGATE_DATA=OFF
cmake --build build-tsan -j"$jobs"
# The fuzz tree builds only the readers and their fuzz targets.
configure build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMARROWGATE_FUZZ=ON \
  -DMARROWGATE_TESTS=OFF -DMARROWGATE_BENCH=OFF -DMARROWGATE_DATA=OFF
cmake --build build-fuzz -j"$jobs" --target fuzz_targets

# The sanitizer trees do not generate data: they read the base/ the main build made.

# A private X server, large enough for every resolution of the game.
source scripts/private_display.sh
start_private_display 1920x1200

ctest --test-dir build -LE e2e -j"$jobs" --output-on-failure
# The end-to-end tests each start the real program (and its software renderer) under an X server
# of their own: a few at a time, after the others, so slow frames do not starve their walks.
ctest --test-dir build -L e2e -j3 --output-on-failure
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -L unit -j"$jobs" --output-on-failure
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -L unit -j"$jobs" --output-on-failure
scripts/run_fuzzers.sh build-fuzz 5
echo "All tests passed."
