#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one or all of them on their seed corpus.
#   tools/fuzz.sh [target] [seconds]      target: tag_reader or jpeg_load (default: all), seconds default 60
# The build is build-fuzz/; the corpus grows in build-fuzz/corpus/<target>/, crashes land in
# build-fuzz/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-all}
seconds=${2:-60}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DMIRELVAXTO_FUZZ=ON -DMIRELVAXTO_SANITIZER=asan \
  -DMIRELVAXTO_TESTS=OFF -DMIRELVAXTO_BENCH=OFF -DMIRELVAXTO_TOOLS=OFF >/dev/null

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run() {  # target name, seed maker
  local name=$1 seeds=$2
  local corpus=build-fuzz/corpus/$name crashes=build-fuzz/crashes/$name
  cmake --build build-fuzz -j "$(nproc)" --target "fuzz_$name" "$seeds"
  mkdir -p "$corpus" "$crashes"
  "build-fuzz/fuzz/$seeds" "$corpus"
  echo "=== $name for ${seconds}s ==="
  "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus"
}

case $target in
  tag_reader) run tag_reader fuzz_tag_seeds ;;
  jpeg_load) run jpeg_load fuzz_jpeg_seeds ;;
  all) run tag_reader fuzz_tag_seeds; run jpeg_load fuzz_jpeg_seeds ;;
  *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac
