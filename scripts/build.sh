#!/usr/bin/env bash
# Builds into ./build: the program alone (program), or with every test and benchmark (tests). The folder
# is configured once, and again only to add the tests; a second run rebuilds only what changed.
#
#   scripts/build.sh program|tests
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-tests}
if [ -e build ] && [ ! -w build ]; then
  echo "build/ cannot be written by $(id -un): it belongs to $(stat -c %U build), perhaps from an earlier run as root." >&2
  echo "Remove it (sudo rm -rf build) and run the command again." >&2
  exit 1
fi
case "$what" in
  program)
    if [ ! -f build/build.ninja ]; then
      cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_TESTS=OFF
    fi
    cmake --build build -j"$(nproc)" --target quillmere
    ;;
  tests)
    if [ ! -f build/build.ninja ] || ! grep -q '^QUILLMERE_TESTS:BOOL=ON$' build/CMakeCache.txt; then
      cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_TESTS=ON
    fi
    cmake --build build -j"$(nproc)"
    ;;
  *) echo "usage: scripts/build.sh program|tests" >&2; exit 2 ;;
esac
