#!/usr/bin/env bash
# Takes the README's pictures of the real program on the desktop the end-to-end tests start
# (Xvfb at 1366 x 768, openbox with a 40-pixel panel at the top, PulseAudio):
# docs/display-window.png (the display window a few seconds after the start) and
# docs/control-window.png (the control window in front of it, shown with the hide key).
#
#   tools/program-screenshots.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target mirelvaxto test_app
MIRELVAXTO_DESKTOP_SHOTS="$PWD/docs" "$build/tests/test_app" \
  --gtest_filter='DesktopWindowsTest.TheDisplayCoversTheScreenAndTheHideKeyBringsTheControlWindowInFront'
echo "wrote docs/display-window.png and docs/control-window.png"
