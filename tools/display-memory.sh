#!/bin/sh
# Runs frames through the mosaic and the display window every 10 ms for five minutes on an
# offscreen display and prints the resident size every 10 s (the driver is built with the
# tools: build/mirelvaxto-display-memory). Not part of the test suite.
#
#   tools/display-memory.sh [build-dir] [seconds]
set -eu
build=${1:-build}
seconds=${2:-300}
exe="$build/mirelvaxto-display-memory"
if [ ! -x "$exe" ]; then
  cmake --build "$build" --target mirelvaxto-display-memory
fi
QT_QPA_PLATFORM=offscreen "$exe" "$seconds" 10 | awk '
  NR == 1 { print; fflush(); next }
  NR == 2 { first = $3 }
  { printf "%s %s %s (%+d kB since 10 s)\n", $1, $2, $3, $3 - first; fflush() }'
