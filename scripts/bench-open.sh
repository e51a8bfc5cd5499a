#!/usr/bin/env bash
# Times the equipment browse opened from the frame's menu (BM_OpenFromMenu of bench_browse) on an
# X server of its own: a fresh Xvfb on the first free display from :90, stopped afterwards. The
# copy of the program it starts must paint its page, which Qt's offscreen platform never shows.
#   scripts/bench-open.sh [bench_browse options]
# The catalogues come from BRINDLE_BENCH_CATALOGUES, as for bench_browse.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench="${BRINDLE_BUILD:-$root/build}/bench/browse/bench_browse"
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
DISPLAY=":$display" "$bench" --benchmark_filter=BM_OpenFromMenu "$@"
