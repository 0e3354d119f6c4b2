#!/usr/bin/env bash
# Builds the game (and its data folder) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
exec build/marrowgate-nightrun
