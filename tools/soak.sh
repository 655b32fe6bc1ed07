#!/usr/bin/env bash
# A soak run of the real program on a virtual X server at 1366 x 768, for MINUTES minutes (at least
# 3): SDL's disk audio (the output goes to /dev/null; the recording input is a FIFO that a
# generator keeps fed with a loud burst every 3 s, so the disturbance counter keeps counting),
# FFmpeg's test pattern as the camera, the frame period typed to 10 ms, every filter on (filters,
# random filters, glow, negative; blur 5 as at start), the two pictures and their rotation on (as
# at start). Every 30 s it clicks the next background source in turn ("картинка", "видео",
# "Камера") and every minute the button that restarts the built-in track, shrinking the display
# window for the clicks and making it full-screen again, as a person does.
#
# Every 10 s it prints and writes to BUILD/soak.csv the program's resident memory (VmRSS), its
# open file descriptors and its threads, with the frames shown per second (the display's paints,
# counted by the program with MIRELVAXTO_PAINT_LOG). Not part of the test suite.
#
#   tools/soak.sh MINUTES [build-dir]
#   tools/soak.sh --check CSV        applies the growth rules below to the samples of a past run
#
# It fails (exit 1, saying which) when:
#  - the resident memory grows: the largest sample after the second minute is more than 16 MB
#    above the largest sample of the second minute (the first minute is the start settling; a
#    source change can leave the allocator holding some 8 MB more for a minute or two);
#  - the descriptors or the threads grow: the median of a later full round of the three sources
#    (90 s, nine samples) is above the median of the round from 60 to 150 s. A leaked thread or
#    descriptor stays and lifts every later sample, so the median; a source's own workers, one
#    that a sample catches while it lives, or one that ends a little later than usual, do not;
#  - the program exits, or stops drawing: no paint count for 25 s, or two counts in a row of
#    fewer than 10 paints in 10 s (one count may fall in a moment the display is shrunk);
#  - a click on the restart button did not write a new temporary track file, or the recording
#    input's generator ended.
#
# With SOAK_SHOT=folder it keeps two screenshots of each source change: of the control window
# right after the clicks (*-control.png) and of the full-screen display 3 s later.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly rss_tolerance_kb=16384
# Prints one line for each growth rule the samples of CSV break.
growth_failures() {
  awk -F, -v tol="$rss_tolerance_kb" '
    # The middle of the n values v[r, 1..n]: the smallest with at least half of them at or below it.
    function median(v, r, n,    i, j, below) {
      for (i = 1; i <= n; i++) {
        below = 0
        for (j = 1; j <= n; j++) if (v[r, j] <= v[r, i]) below++
        if (below >= (n + 1) / 2 && (!(best_set) || v[r, i] < best)) { best = v[r, i]; best_set = 1 }
      }
      best_set = 0
      return best
    }
    NR == 1 { next }
    $1 > 60 && $1 <= 120 && $2 > rss2 { rss2 = $2 }
    $1 > 120 {
      later = 1
      if ($2 > rss) { rss = $2; rss_at = $1 }
    }
    $1 > 60 {
      r = int(($1 - 61) / 90)
      k = ++n[r]
      fd[r, k] = $3
      th[r, k] = $4
      end[r] = $1
    }
    END {
      if (!later) exit
      if (rss > rss2 + tol) printf "resident memory grew: %d kB at %d s, the second minute at most %d kB (+%d kB allowed)\n", rss, rss_at, rss2, tol
      if (n[0] < 9) exit
      fd0 = median(fd, 0, 9)
      th0 = median(th, 0, 9)
      for (r = 1; n[r] == 9; r++) {
        f = median(fd, r, 9)
        t = median(th, r, 9)
        if (f > fd0 && !fd_said) { fd_said = 1
          printf "open descriptors grew: %d in the middle of the round to %d s, %d in the first round\n", f, end[r], fd0 }
        if (t > th0 && !th_said) { th_said = 1
          printf "threads grew: %d in the middle of the round to %d s, %d in the first round\n", t, end[r], th0 }
      }
    }' "$1"
}

if [ "${1:-}" = --check ]; then
  [ -r "${2:-}" ] || { echo "usage: tools/soak.sh --check CSV" >&2; exit 2; }
  found=$(growth_failures "$2" | sed 's/^/FAIL: /')
  if [ -n "$found" ]; then echo "$found"; exit 1; fi
  echo PASS
  exit 0
fi

minutes=${1:-}
build=${2:-build}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 3 ]; then
  echo "usage: tools/soak.sh MINUTES [build-dir]  (MINUTES at least 3)" >&2
  exit 2
fi
[ -x "$build/mirelvaxto" ] || cmake --build "$build" --target mirelvaxto
. tools/xvfb-program.sh

readonly min_paints=10
total=$((minutes * 60))
csv="$build/soak.csv"
work=$(mktemp -d)
mkdir "$work/tmp"
feeder_pid=
cleanup() {
  stop_all
  if [ -n "$feeder_pid" ]; then kill "$feeder_pid" 2>/dev/null || true; wait "$feeder_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The recording input: 16-bit mono at 44100 Hz, quiet noise within the detector's level with a
# burst of 3000 loud samples every 3 s, written into a FIFO for as long as the program reads it.
# SDL reads it at the device's real-time pace; the generator waits on the full pipe meanwhile.
mkfifo "$work/recording.raw"
perl -e '
  my @s = map { $_ % 2 ? 100 : -100 } 0 .. 3 * 44100 - 1;
  $s[$_] = $_ % 2 ? 12000 : -12000 for 0 .. 2999;
  my $cycle = pack "s<*", @s;
  open my $out, ">:raw", $ARGV[0] or die "$ARGV[0]: $!";
  print $out $cycle while 1;
' "$work/recording.raw" &
feeder_pid=$!

start_xvfb 1366x768
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
start_program "$build" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
  SDL_DISKAUDIOFILEIN="$work/recording.raw" MIRELVAXTO_CAMERA=lavfi:testsrc=size=320x240:rate=30 \
  MIRELVAXTO_PAINT_LOG="$work/paints" TMPDIR="$work/tmp"
sleep 4
if window_named Error >/dev/null; then
  echo "FAIL: the program showed an error box at its start" >&2
  exit 1
fi
show_control_window

display_width() { xwininfo -id "$DISPLAY_WINDOW" 2>/dev/null | awk '/Width:/ { print $2 }'; }
# A double click on the display window, at a place it covers both full-screen and shrunk into the
# bottom-right corner, and no wider than the control window; then waits until it took.
toggle_display() {
  local want=$1 i
  xdotool mousemove $((screen_w - 150)) $((screen_h - 150)) sleep 0.2 click --repeat 2 --delay 80 1 || true
  for i in $(seq 1 30); do
    [ "$(display_width)" = "$want" ] && return 0
    sleep 0.1
  done
  echo "the display window did not become $want pixels wide" >&2
}
shrink_display() { toggle_display 300; }
fill_display() { toggle_display "$screen_w"; }

# The typed settings: period 10 ms, and every filter box ticked.
control_click 770 112
xdotool key ctrl+a type 10
control_click 618 235  # filters on/off
control_click 623 210  # random filters
control_click 743 210  # glow
control_click 743 235  # negative
fill_display
echo "display: $(xwininfo -id "$DISPLAY_WINDOW" | awk '/Width/ { w = $2 } /Height/ { h = $2 } END { print w " x " h }')," \
  "$minutes minutes, samples in $csv"

# Places in the control window's client area: the three radio buttons of the source panel and
# the button that restarts the built-in track.
sources=(картинка видео Камера)
source_x=(620 692 762)
readonly source_y=365 restart_x=710 restart_y=532

track_file() { ls "$work/tmp" | grep 'mp3$' || true; }
rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$PROGRAM_PID/status"; }
threads() { awk '/^Threads:/ { print $2 }' "/proc/$PROGRAM_PID/status"; }
fds() { ls "/proc/$PROGRAM_PID/fd" | wc -l; }
running() { [ -r "/proc/$PROGRAM_PID/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$PROGRAM_PID/status"; }

failures=()
if [ ! -f "$work/paints" ]; then
  echo "FAIL: the program writes no paint log (MIRELVAXTO_PAINT_LOG): rebuild it" >&2
  exit 1
fi
paint_lines=$(wc -l <"$work/paints")
last_paint_at=0
low_counts=0
fps=0
# Reads the paint counts written since the last sample; false when the program stopped drawing.
check_paints() {
  local now=$1 lines count
  lines=$(wc -l <"$work/paints")
  if [ "$lines" -gt "$paint_lines" ]; then
    last_paint_at=$now
    while read -r _ count; do
      fps=$(awk -v c="$count" 'BEGIN { printf "%.1f", c / 10 }')
      if [ "$count" -lt "$min_paints" ]; then low_counts=$((low_counts + 1)); else low_counts=0; fi
      if [ "$low_counts" -ge 2 ]; then
        failures+=("the program stopped drawing: $count paints in the 10 s before $now s")
        return 1
      fi
    done < <(tail -n +$((paint_lines + 1)) "$work/paints" | head -n $((lines - paint_lines)))
    paint_lines=$lines
  elif [ $((now - last_paint_at)) -ge 25 ]; then
    failures+=("the program stopped drawing: no paint count for $((now - last_paint_at)) s at $now s")
    return 1
  fi
}

# One round of clicks at a 30-s mark: the next source, and every minute the restart button.
act() {
  local t=$1 k before= after= i
  k=$(( (t / 30 - 1) % 3 ))
  shrink_display
  control_click "${source_x[$k]}" "$source_y" || true
  if [ $((t % 60)) -eq 0 ]; then
    before=$(track_file)
    control_click "$restart_x" "$restart_y" || true
    for i in $(seq 1 30); do
      after=$(track_file)
      [ -n "$after" ] && [ "$after" != "$before" ] && break
      sleep 0.1
    done
    if [ -z "$after" ] || [ "$after" = "$before" ]; then
      failures+=("the restart button at $t s wrote no new track file (still \"$before\")")
    fi
    echo "$(printf '%6d' "$t") source \"${sources[$k]}\", track restarted: $before -> $after"
  else
    echo "$(printf '%6d' "$t") source \"${sources[$k]}\""
  fi
  local shot="${SOAK_SHOT:-}/soak-$(printf '%04d' "$t")s-${sources[$k]}"
  if [ -n "${SOAK_SHOT:-}" ]; then
    mkdir -p "$SOAK_SHOT"
    import -window root "$shot-control.png"
  fi
  fill_display
  if [ -n "${SOAK_SHOT:-}" ]; then
    sleep 3
    import -window root "$shot.png"
  fi
}

echo "seconds,rss_kb,fds,threads,fps" >"$csv"
printf '%6s %10s %5s %8s %6s\n' time rss_kB fds threads fps
start=$SECONDS
t=10
while [ "$t" -le "$total" ]; do
  wait_s=$((start + t - SECONDS))
  [ "$wait_s" -gt 0 ] && sleep "$wait_s"
  if ! running; then failures+=("the program exited before $t s"); break; fi
  if ! kill -0 "$feeder_pid" 2>/dev/null; then failures+=("the recording input's generator ended before $t s"); break; fi
  sample="$(rss) $(fds) $(threads)"
  check_paints "$t" || break
  read -r r f n <<<"$sample"
  printf '%6d %10d %5d %8d %6s\n' "$t" "$r" "$f" "$n" "$fps"
  echo "$t,$r,$f,$n,$fps" >>"$csv"
  if [ $((t % 30)) -eq 0 ] && [ "$t" -lt "$total" ]; then act "$t"; fi
  t=$((t + 10))
done

# The summary, and the growth rules of the header.
half=$(( (total / 2 + 9) / 10 * 10 ))
echo "summary (time s: rss kB, fds, threads, fps):"
awk -F, -v a=60 -v b="$half" -v c="$total" 'NR > 1 && ($1 == a || $1 == b || $1 == c) {
  printf "  %6d s: %d kB, %d fds, %d threads, %s frames/s\n", $1, $2, $3, $4, $5 }' "$csv"
while IFS= read -r line; do failures+=("$line"); done < <(growth_failures "$csv")

if [ ${#failures[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${failures[@]}"
  exit 1
fi
echo PASS
