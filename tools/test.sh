#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the plain build (the program,
# the benchmarks, the tools and the end-to-end tests of the program), the whole suite under
# AddressSanitizer + UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, and 30 s
# of every fuzz target. MIRELVAXTO_QUICK=1 builds and runs the whole suite in the plain build only.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

run_suite() {  # build dir, extra cmake options, ctest options, build targets (default: all)
  local dir=$1 opts=$2 sel=$3 targets=${4:-all}
  echo "=== $dir ==="
  # shellcheck disable=SC2086
  cmake -S . -B "$dir" -G Ninja -DMIRELVAXTO_WERROR=ON $opts >/dev/null
  # shellcheck disable=SC2086
  cmake --build "$dir" -j "$jobs" --target $targets
  # A label or filter that selects no test fails the stage instead of passing it empty.
  # shellcheck disable=SC2086
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error --timeout 300 $sel
}

if [ "${MIRELVAXTO_QUICK:-0}" = 1 ]; then
  run_suite build "-DMIRELVAXTO_UNIT_TESTS=ON" ""
else
  # The unit tests run once, instrumented, in the next stage; so does the table of bad files
  # chosen in the running program, where a memory fault a bad file causes shows.
  run_suite build "-DMIRELVAXTO_UNIT_TESTS=OFF" "-E ^BadInputTest\."
  # Leak checking is on: what our code allocates must be freed. tests/lsan.supp names the few
  # allocations system libraries keep until the process ends, each with its reason.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite build-asan "-DMIRELVAXTO_SANITIZER=asan -DMIRELVAXTO_UNIT_TESTS=ON -DMIRELVAXTO_BENCH=OFF -DMIRELVAXTO_TOOLS=OFF" ""
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
  run_suite build-tsan "-DMIRELVAXTO_SANITIZER=tsan -DMIRELVAXTO_UNIT_TESTS=ON -DMIRELVAXTO_BENCH=OFF -DMIRELVAXTO_TOOLS=OFF" "-L threads" test_threads
  # Every parser of outside input for 30 s under libFuzzer (clang, ASan + UBSan), two at a time
  # (one per core: more at once starve each other into false timeouts on a loaded machine), on
  # seeds written anew and the corpus kept in build-fuzz/: a crash, leak or undefined behaviour
  # fails the test command.
  echo "=== build-fuzz ==="
  MIRELVAXTO_FUZZ_BUILD=build-fuzz MIRELVAXTO_FUZZ_PARALLEL=2 tools/fuzz.sh all 30
fi
