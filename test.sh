#!/usr/bin/env bash
# Installs what building and testing needs where it is missing (the test environment too), builds
# everything, and runs every test headless. Started through sudo, only apt runs as root: the build and
# the tests are the user's who ran sudo.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh tests
scripts/as_sudo_user.sh scripts/build.sh tests
export QT_QPA_PLATFORM=offscreen
exec scripts/as_sudo_user.sh ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 120
