#!/usr/bin/env bash
# Takes the README's pictures of the real program on a virtual X server:
# docs/display-window.png (the display window at 1366 x 768, a few seconds after the start) and
# docs/control-window.png (the control window, shown with the hide key).
#
#   tools/program-screenshots.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/mirelvaxto" ] || cmake --build "$build" --target mirelvaxto
. tools/xvfb-program.sh
trap stop_all EXIT

start_xvfb 1366x768
start_program "$build"
sleep 6
import -window root docs/display-window.png
stop_all

# A screen wide enough that the shrunk display window (300 x 300 in the middle) leaves the
# control window free.
start_xvfb 2560x1440
start_program "$build"
sleep 4
show_control_window
sleep 1
geometry=$(xwininfo -id "$CONTROL_WINDOW" | awk '/Width/ { w = $2 } /Height/ { h = $2 } END { print w "x" h }')
import -window root -crop "${geometry}+${CONTROL_X}+${CONTROL_Y}" +repage docs/control-window.png
echo "wrote docs/display-window.png and docs/control-window.png"
