#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build tree for a bounded time, all at once: the file readers,
# each starting from a fresh corpus of valid files written by the game's own writers, and the LAN
# receivers, which build their datagrams from well-formed packets themselves.
# Usage: scripts/run_fuzzers.sh [build folder, default build-fuzz] [seconds each, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build-fuzz}
seconds=${2:-5}
bin=$tree/tests/fuzz
work=$tree/fuzz-run
rm -rf "$work"
mkdir -p "$work"
"$bin/make_fuzz_corpus" "$work/corpus"

readers=(tga bmp sbm race_path optica font_widths quad_cells wav effect menu_settings career lan_lobby lan_race)
pids=()
for reader in "${readers[@]}"; do
  mkdir -p "$work/$reader" "$work/corpus/$reader"
  # Crash files land in the reader's folder; -max_len leaves room to grow past the small corpus.
  (cd "$work/$reader" && exec "../../tests/fuzz/fuzz_$reader" -max_total_time="$seconds" -max_len=8192 \
     -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "../corpus/$reader" >log.txt 2>&1) &
  pids+=($!)
done

failed=0
for i in "${!readers[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz_${readers[$i]} failed:" >&2
    tail -n 40 "$work/${readers[$i]}/log.txt" >&2
    failed=1
  else
    echo "fuzz_${readers[$i]}: $(grep -m1 'stat::number_of_executed_units' "$work/${readers[$i]}/log.txt" | awk '{print $2}') runs"
  fi
done
exit $failed
