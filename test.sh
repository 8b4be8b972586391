#!/usr/bin/env bash
# Installs what building and testing needs where it is missing (the test environment too), builds
# everything, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh tests
scripts/build.sh tests
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 120
