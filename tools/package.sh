#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, makes a release build of the program alone
# in its own folder (build-package/ unless one is named) with Debian's compiler and linker flags,
# hardening included, runs cpack and prints the path of mirelvaxto_<version>_<arch>.deb.
# Usage: tools/package.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
dir=$(realpath -m "${1:-build-package}")

# Read by CMake when it first configures the folder. CMake takes no CPPFLAGS: they go with the others.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMIRELVAXTO_TESTS=OFF -DMIRELVAXTO_BENCH=OFF -DMIRELVAXTO_TOOLS=OFF >/dev/null
cmake --build "$dir" --target mirelvaxto

rm -f "$dir"/mirelvaxto_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/mirelvaxto_*.deb
