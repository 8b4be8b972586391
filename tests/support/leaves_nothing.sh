#!/bin/sh
# Runs a test command as a shell or a CI runner may start the suite, with no runtime folder
# (XDG_RUNTIME_DIR unset), and a temporary folder (TMPDIR) and a home (HOME) of its own, and fails when
# the command fails or leaves anything behind, naming what: in that temporary folder or that home, in
# the home of the user running it (a name that was not there before), or of an X server it started
# (its lock /tmp/.XN-lock and socket /tmp/.X11-unix/XN; tests/common/x_session.sh names each display it
# takes, so that only those are looked at, while other runs start and end X servers of their own).
#   leaves_nothing.sh COMMAND [ARGS...]
set -u
. "$(dirname "$0")/own_folder.sh"
own=$(own_folder $$) || exit 1
trap 'rm -rf "$own"' EXIT
tmp="$own/tmp"
home="$own/home"
displays="$own/displays"
mkdir "$tmp" "$home" && : >"$displays" || exit 1
user_home=$(getent passwd "$(id -u)" | cut -d : -f 6)
user_home_before=$(ls -A "$user_home" 2>/dev/null)

output=$(env -u XDG_RUNTIME_DIR TMPDIR="$tmp" HOME="$home" QUILLMERE_DISPLAYS_TAKEN="$displays" "$@" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$output"
  echo "$(basename "$0"): $1 failed (exit code $status)" >&2
  exit 1
fi

left=""
note() { left="$left
  $*"; }
# Each name in a folder, a line each (a name with a line end in it is named in parts).
while IFS= read -r name; do [ -z "$name" ] || note "$tmp/$name (in its temporary folder)"; done <<EOF
$(ls -A "$tmp")
EOF
while IFS= read -r name; do [ -z "$name" ] || note "$home/$name (in its home)"; done <<EOF
$(ls -A "$home")
EOF
while IFS= read -r name; do
  [ -z "$name" ] || printf '%s\n' "$user_home_before" | grep -qxF -- "$name" ||
    note "$user_home/$name (in the home of $(id -un), where it was not before)"
done <<EOF
$(ls -A "$user_home" 2>/dev/null)
EOF
# A lock or socket of a display the command took, unless a server of another run has taken that
# display since (its lock names a live process that was not started by this command).
while read -r display; do
  lock="/tmp/.X$display-lock"
  server=$(tr -d ' \n' <"$lock" 2>/dev/null)
  if [ -n "$server" ] && [ -r "/proc/$server/environ" ] &&
    ! tr '\0' '\n' <"/proc/$server/environ" | grep -qxF "QUILLMERE_DISPLAYS_TAKEN=$displays"; then
    continue
  fi
  [ ! -e "$lock" ] || note "$lock (the lock of its X server :$display)"
  [ ! -e "/tmp/.X11-unix/X$display" ] || note "/tmp/.X11-unix/X$display (the socket of its X server :$display)"
done <"$displays"

if [ -n "$left" ]; then
  printf '%s\n' "$output"
  echo "$(basename "$0"): $1 left behind:$left" >&2
  exit 1
fi
