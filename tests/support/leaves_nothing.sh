#!/bin/sh
# Runs a test command as a shell or a CI runner may start the suite, with no runtime folder
# (XDG_RUNTIME_DIR unset), and a temporary folder (TMPDIR) and a home (HOME) of its own, and fails when
# the command fails or leaves anything behind, naming what: in that temporary folder or that home,
# anywhere in the home of the user running it (a new name, a changed file, a removed name), or of an X
# server it started (its lock /tmp/.XN-lock and socket /tmp/.X11-unix/XN; tests/common/x_session.sh
# names each display it takes, so that only those are looked at, while other runs start and end X
# servers of their own).
#
# The command sees the home of the user running it through an overlay, in a mount namespace of its own
# (for a user other than root, in a user namespace of its own too, taking the user back for the
# command): all it writes there lands in a folder of this script's, and only that is looked at, so that
# what the user's other programs write in their home meanwhile (a browser's cache, a desktop's settings)
# is never taken for the command's, and the home's own size does not matter.
#   leaves_nothing.sh COMMAND [ARGS...]
set -u
. "$(dirname "$0")/own_folder.sh"
own=$(own_folder $$) || exit 1
trap 'rm -rf "$own"' EXIT
tmp="$own/tmp"
home="$own/home"
displays="$own/displays"
mkdir "$tmp" "$home" && : >"$displays" || exit 1
user=$(id -un)
user_home=$(getent passwd "$(id -u)" | cut -d : -f 6)
home_was_there=0
if [ -d "$user_home" ]; then home_was_there=1; fi
writes="$own/home-writes"
mkdir "$writes" "$own/home-work" || exit 1

# The overlay is mounted where the home is, its upper layer $writes; a user other than root mounts it
# as root of a user namespace of its own, and runs the command as itself in one within that.
if [ "$(id -u)" -eq 0 ]; then
  enter="unshare --mount --propagation private" overlay_options="" as_user=""
else
  enter="unshare --map-root-user --mount --propagation private" overlay_options=",userxattr"
  as_user="unshare --map-user=$(id -u) --map-group=$(id -g)"
fi
# shellcheck disable=SC2016,SC2086
output=$(env -u XDG_RUNTIME_DIR TMPDIR="$tmp" HOME="$home" QUILLMERE_DISPLAYS_TAKEN="$displays" $enter sh -c '
    if [ -d "$1" ] && ! why=$(mount -t overlay overlay -o "lowerdir=$1,upperdir=$2,workdir=$3$4" "$1" 2>&1); then
      echo "leaves_nothing.sh: what the command writes in $1 cannot be watched: an overlay of it was refused: $why"
      exit 1
    fi
    shift 4
    exec "$@"' sh "$user_home" "$writes" "$own/home-work" "$overlay_options" $as_user "$@" 2>&1)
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
# What the command wrote in the home of the user running it, from the overlay's upper layer (each folder
# before what it holds): the outermost of each new name, each file changed, each name removed (which
# the overlay marks with a character device). A folder that is only there to hold what was written in
# it was in the home before.
new=""
while IFS= read -r line; do
  [ -n "$line" ] || continue
  type=${line%% *} name=${line#* }
  case "$name" in "$new"/*) continue ;; esac
  if [ "$type" = c ]; then
    note "$user_home/$name (removed from the home of $user)"
  elif [ -e "$user_home/$name" ] || [ -L "$user_home/$name" ]; then
    [ "$type" = d ] || note "$user_home/$name (changed in the home of $user)"
  else
    note "$user_home/$name (new in the home of $user)"
    new=$name
  fi
done <<EOF
$(find "$writes" -mindepth 1 -printf '%y %P\n')
EOF
if [ "$home_was_there" -eq 0 ] && { [ -e "$user_home" ] || [ -L "$user_home" ]; }; then
  note "$user_home (made as the home of $user, where there was none)"
fi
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
