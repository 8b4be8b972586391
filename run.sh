#!/usr/bin/env bash
# Installs what building and running Quillmere needs where it is missing, builds it, and starts it.
# Started through sudo, only apt runs as root: the build and the program are the user's who ran sudo.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh program
scripts/as_sudo_user.sh scripts/build.sh program
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: start it from a desktop session, or under a virtual display (the package xvfb):"
  echo "  xvfb-run -a ./build/quillmere"
  exit 1
fi
exec scripts/as_sudo_user.sh ./build/quillmere "$@"
