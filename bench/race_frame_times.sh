#!/usr/bin/env bash
# Frame times of the real program in a quick race at 1024 x 768: a private X server of that size,
# Mesa's software renderer, OpenAL Soft's null output and a throw-away home folder.
#   bench/race_frame_times.sh [program] [track] [frames]
# Prints the program's own line: the race frames' median and 95th-percentile times.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/marrowgate-nightrun}
track=${2:-1}
frames=${3:-500}

work=$(mktemp -d)
display_file=$work/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.1; done

export DISPLAY=:$(head -n 1 "$display_file") HOME=$work/home
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_VIDEODRIVER=x11
export ALSOFT_DRIVERS=null MARROWGATE_NO_MESSAGE_BOXES=1
export MARROWGATE_QUICK_RACE=$track MARROWGATE_QUICK_RACE_FRAMES=$frames
mkdir -p "$HOME"
"$game" 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
grep '^Race frames' "$work/stderr"
