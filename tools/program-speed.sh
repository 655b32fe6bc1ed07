#!/usr/bin/env bash
# Measures the real program on a virtual X server at 1366 x 768: the frame period typed to 10 ms,
# the filters on (blur, glow and negative) unless "defaults" is asked for, the display full-screen
# and the control window hidden again. Every 10 s it prints the frames shown per second (the
# display's paints, counted by the program with MIRELVAXTO_PAINT_LOG), the program's share of one
# processor and its resident memory, then a summary. Not part of the test suite.
#
#   tools/program-speed.sh [build-dir] [minutes] [filters|defaults]
#
# With SPEED_SHOT=file.png it also keeps a screenshot of what it measured.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
minutes=${2:-10}
mode=${3:-filters}
[ -x "$build/mirelvaxto" ] || cmake --build "$build" --target mirelvaxto
. tools/xvfb-program.sh
work=$(mktemp -d)
trap 'stop_all; rm -rf "$work"' EXIT

start_xvfb 1366x768
start_program "$build" MIRELVAXTO_PAINT_LOG="$work/paints" TMPDIR="$work"
sleep 4
show_control_window
apply_settings "$mode"
echo "display: $(xwininfo -id "$DISPLAY_WINDOW" | awk '/Width/ { w = $2 } /Height/ { h = $2 } END { print w " x " h }'), mode: $mode"

[ -n "${SPEED_SHOT:-}" ] && import -window root "$SPEED_SHOT"

ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$PROGRAM_PID/stat"; }
rss() { awk '/VmRSS/ { print $2 }' "/proc/$PROGRAM_PID/status"; }
lines=$(wc -l < "$work/paints")
last_cpu=$(cpu)
end=$((SECONDS + minutes * 60))
printf '%6s %8s %6s %10s\n' time fps cpu rss_kB
while [ $SECONDS -lt $end ]; do
  sleep 10
  now_cpu=$(cpu)
  frames=$(tail -n +$((lines + 1)) "$work/paints" | tail -1 | awk '{ print $2 }')
  lines=$(wc -l < "$work/paints")
  printf '%6d %8.1f %5.0f%% %10d\n' $((minutes * 60 - end + SECONDS)) "$(echo "${frames:-0} / 10" | bc -l)" \
    "$(echo "($now_cpu - $last_cpu) * 100 / $ticks / 10" | bc -l)" "$(rss)" | tee -a "$work/table"
  last_cpu=$now_cpu
done
# After the first minute: the mean frame rate, the mean processor share and the growth of memory.
awk '$1 > 60 { n++; fps += $2; cpu += $3; if (!first) first = $4; last = $4; if ($4 > most) most = $4 }
     END { if (n) printf "after the first minute: %.1f frames/s, %.0f%% of a processor, memory %d kB to %d kB (largest %d kB, %+d kB)\n",
                         fps / n, cpu / n, first, last, most, last - first }' "$work/table"
