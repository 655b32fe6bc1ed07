#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one or all of them on their seed corpus.
#   tools/fuzz.sh [target|all] [seconds]    seconds default 60
#   targets: tag_reader jpeg_load audio_open video_open number_parse conversions paths
# MIRELVAXTO_FUZZ_BUILD names the build folder (default build-fuzz); MIRELVAXTO_FUZZ_PARALLEL=2 runs
# two targets at a time (each prints its log when it ends). The seeds are written anew on every
# run; the corpus grows in <build>/corpus/<target>/, crashes land in <build>/crashes/<target>/.
# The exit status is non-zero when any target found a crash, a leak or undefined behaviour.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-all}
seconds=${2:-60}
build=${MIRELVAXTO_FUZZ_BUILD:-build-fuzz}
parallel=${MIRELVAXTO_FUZZ_PARALLEL:-1}

# Each target and the program that writes its seeds.
declare -A seeds=(
  [tag_reader]=fuzz_tag_seeds [jpeg_load]=fuzz_jpeg_seeds [audio_open]=fuzz_audio_seeds
  [video_open]=fuzz_video_seeds [number_parse]=fuzz_number_seeds [conversions]=fuzz_text_seeds
  [paths]=fuzz_text_seeds
)
order=(tag_reader jpeg_load audio_open video_open number_parse conversions paths)

if [ "$target" = all ]; then
  names=("${order[@]}")
elif [ -n "${seeds[$target]:-}" ]; then
  names=("$target")
else
  echo "unknown fuzz target: $target (one of: ${order[*]} all)" >&2
  exit 2
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DMIRELVAXTO_FUZZ=ON -DMIRELVAXTO_SANITIZER=asan \
  -DMIRELVAXTO_TESTS=OFF -DMIRELVAXTO_BENCH=OFF -DMIRELVAXTO_TOOLS=OFF >/dev/null

build_targets=()
for n in "${names[@]}"; do build_targets+=("fuzz_$n" "${seeds[$n]}"); done
cmake --build "$build" -j "$(nproc)" --target "${build_targets[@]}"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run() {  # target name; its output goes to <build>/logs/<target>.log
  local name=$1
  local corpus=$build/corpus/$name crashes=$build/crashes/$name log=$build/logs/$name.log
  mkdir -p "$corpus" "$crashes" "$build/logs"
  "$build/fuzz/${seeds[$name]}" "$corpus"
  local status=0
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus" >"$log" 2>&1 || status=$?
  {
    echo "=== $name for ${seconds}s: $( [ $status -eq 0 ] && echo passed || echo "FAILED ($status)" ) ==="
    if [ $status -eq 0 ]; then grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
    else tail -n 60 "$log"; fi
    echo "corpus: $(find "$corpus" -type f | wc -l) files"
  }
  return $status
}

failed=()
if [ "$parallel" -le 1 ]; then
  for n in "${names[@]}"; do run "$n" || failed+=("$n"); done
else
  # Up to $parallel runs at once; each one's summary is printed when it ends.
  declare -A running=()
  reap() {  # waits for one run to end
    local status=0 pid=""
    wait -n -p pid || status=$?
    [ $status -eq 0 ] || failed+=("${running[$pid]}")
    unset "running[$pid]"
  }
  for n in "${names[@]}"; do
    while [ ${#running[@]} -ge "$parallel" ]; do reap; done
    run "$n" &
    running[$!]=$n
  done
  while [ ${#running[@]} -gt 0 ]; do reap; done
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $build/crashes/)" >&2
  exit 1
fi
