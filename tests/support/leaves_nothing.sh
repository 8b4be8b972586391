#!/bin/sh
# Runs a test command as a shell or a CI runner may start the suite, with no runtime folder
# (XDG_RUNTIME_DIR unset) and a temporary folder of its own (TMPDIR), and fails when the command fails or
# leaves anything in that folder, naming what.
#   leaves_nothing.sh COMMAND [ARGS...]
set -u
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
output=$(env -u XDG_RUNTIME_DIR TMPDIR="$tmp" "$@" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$output"
  echo "$(basename "$0"): $1 failed (exit code $status)" >&2
  exit 1
fi
left=$(ls -A "$tmp")
if [ -n "$left" ]; then
  printf '%s\n' "$output"
  echo "$(basename "$0"): $1 left in its temporary folder: $left" >&2
  exit 1
fi
