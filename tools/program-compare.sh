#!/usr/bin/env bash
# Compares two builds of the real program on a virtual X server at the same settings: each build
# runs by itself, for SECONDS after its start has settled, in ROUNDS rounds whose order
# alternates (old, new; new, old; ...), so that what else the machine does falls on both. Each
# run prints the program's share of one processor (user + system time from /proc over the run),
# the frames shown per second (the display's paints, counted by the program with
# MIRELVAXTO_PAINT_LOG) and its largest resident memory (VmRSS, sampled every 10 s); then the
# means of each build and the new build's share as a part of the old one's. Not part of the test
# suite.
#
#   tools/program-compare.sh OLD-BUILD NEW-BUILD [WIDTHxHEIGHT] [defaults|period|filters] [SECONDS] [ROUNDS]
#
# defaults: the settings at start (a frame every 100 ms), nothing clicked.
# period:   the frame period typed to 10 ms, nothing else.
# filters:  the frame period typed to 10 ms and the blur, glow and negative boxes ticked.
# The size defaults to 1920x1080, the run to 60 s, the rounds to 2.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { sed -n '2,15p' "$0" >&2; exit 2; }
old=$1 new=$2 size=${3:-1920x1080} mode=${4:-defaults} seconds=${5:-60} rounds=${6:-2}
for b in "$old" "$new"; do
  [ -x "$b/mirelvaxto" ] || { echo "no program in $b" >&2; exit 2; }
done
case $mode in defaults | period | filters) ;; *) echo "settings: defaults, period or filters" >&2; exit 2 ;; esac
. tools/xvfb-program.sh
work=$(mktemp -d)
trap 'stop_all; rm -rf "$work"' EXIT
ticks=$(getconf CLK_TCK)

# Waits until the paint log has $1 lines; fails when the program has ended.
wait_lines() {
  while [ "$(wc -l < "$work/paints" 2>/dev/null || echo 0)" -lt "$1" ]; do
    kill -0 "$PROGRAM_PID" 2>/dev/null || { echo "the program ended" >&2; exit 1; }
    sleep 0.05
  done
}

# One run of build $1: writes "cpu_percent fps rss_kB" to $work/one.
measure() {
  local build=$1 log="$work/paints" start_cpu end_cpu lines rss most=0 left
  rm -f "$log"
  start_xvfb "$size"
  start_program "$build" MIRELVAXTO_PAINT_LOG="$log" TMPDIR="$work"
  # The start settles: the track and the video open, the video starts over (about 3 s).
  sleep 6
  if [ "$mode" != defaults ]; then
    show_control_window
    apply_settings "$mode"
    sleep 2
  fi
  # The paint log writes a line every 10 s: the run starts at a line and lasts whole lines.
  lines=$(($(wc -l < "$log" 2>/dev/null || echo 0) + 1))
  wait_lines "$lines"
  start_cpu=$(awk '{ print $14 + $15 }' "/proc/$PROGRAM_PID/stat")
  left=$(( (seconds + 9) / 10 ))
  while [ "$left" -gt 0 ]; do
    lines=$((lines + 1))
    wait_lines "$lines"
    left=$((left - 1))
    rss=$(awk '/VmRSS/ { print $2 }' "/proc/$PROGRAM_PID/status")
    [ "$rss" -gt "$most" ] && most=$rss
  done
  end_cpu=$(awk '{ print $14 + $15 }' "/proc/$PROGRAM_PID/stat")
  local runs=$(( (seconds + 9) / 10 ))
  local paints
  paints=$(tail -n "$runs" "$log" | awk '{ s += $2 } END { print s }')
  stop_all
  echo "$(echo "($end_cpu - $start_cpu) * 100 / $ticks / ($runs * 10)" | bc -l) $(echo "$paints / ($runs * 10)" | bc -l) $most" > "$work/one"
}

echo "settings: $mode at $size, $seconds s a run, $rounds rounds"
printf '%-6s %-5s %-40s %7s %7s %9s\n' round build dir cpu fps rss_MB
for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) = 1 ]; then order="old new"; else order="new old"; fi
  for which in $order; do
    if [ "$which" = old ]; then dir=$old; else dir=$new; fi
    measure "$dir"
    read -r cpu fps rss < "$work/one"
    printf '%-6s %-5s %-40s %6.1f%% %7.1f %9.1f\n' "$round" "$which" "$dir" "$cpu" "$fps" "$(echo "$rss / 1024" | bc -l)"
    echo "$which $cpu $fps $rss" >> "$work/runs"
  done
done
awk '{ n[$1]++; cpu[$1] += $2; fps[$1] += $3; if ($4 > rss[$1]) rss[$1] = $4 }
     END {
       for (b in n) printf "%-4s mean %5.1f%% of a processor, %5.1f frames/s, largest memory %.1f MB\n", b, cpu[b] / n[b], fps[b] / n[b], rss[b] / 1024
       if (cpu["old"] > 0) printf "new / old processor time: %.0f%%\n", 100 * (cpu["new"] / n["new"]) / (cpu["old"] / n["old"])
     }' "$work/runs"
