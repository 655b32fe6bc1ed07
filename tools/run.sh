#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it (arguments are passed on).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DMIRELVAXTO_TESTS=OFF >/dev/null
cmake --build build --target mirelvaxto
exec build/mirelvaxto "$@"
