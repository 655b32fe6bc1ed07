#!/usr/bin/env bash
# How long the program takes to start: from the display window's appearance to the video mosaic
# with the moving pictures over it, as the end-to-end start test sees it on a virtual X server.
# Runs that test several times and prints each time and their median. The aim is 3 s (most of it
# the program's own two 1 s timers: the track and the video open, then the video starts over and
# its frames reach the preview); an AddressSanitizer build takes about a second more. A loaded
# machine adds its own delay, so compare figures taken on an idle one. Not part of the test suite.
#
#   tools/start-time.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
[ -x "$build/tests/test_app" ] || cmake --build "$build" --target test_app
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for i in $(seq 1 "$runs"); do
  QT_QPA_PLATFORM=offscreen "$build/tests/test_app" \
    --gtest_filter='WholeProgramTest.StartsWithTheVideoMosaicTheMovingPicturesAndItsFiles' \
    --gtest_output="json:$work/run$i.json" >/dev/null || echo "run $i: the start test failed" >&2
  # The test records the figure as a property of its result.
  sed -n 's/.*"start_seconds": "\([0-9.]*\)".*/\1/p' "$work/run$i.json" | tee -a "$work/times"
done
sort -n "$work/times" | awk '{ t[NR] = $1 } END {
  if (NR) printf "start: median %.2f s, fastest %.2f s, slowest %.2f s over %d runs\n", t[int((NR + 1) / 2)], t[1], t[NR], NR }'
