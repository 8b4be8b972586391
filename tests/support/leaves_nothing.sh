#!/bin/sh
# Runs a test command as a shell or a CI runner may start the suite, with no runtime folder
# (XDG_RUNTIME_DIR unset), and a temporary folder (TMPDIR) and a home (HOME) of its own, and fails when
# the command fails or leaves anything behind, naming what: in that temporary folder or that home, in
# /tmp outside it (an X server's lock /tmp/.XN-lock and socket /tmp/.X11-unix/XN among them), in
# /dev/shm, or anywhere in the home of the user running it (a new name, a changed file, a removed name).
#
# The command runs in a mount namespace of its own (for a user other than root, in a user namespace of
# its own too, taking the user back for the command), where /tmp and /dev/shm are empty folders of this
# script's (the suite's temporary folder, the checkout and the build folder bound into its /tmp where
# they lie there) and the home of the user running it is seen through an overlay whose upper layer is a
# folder of this script's: all the command writes in those places lands in folders of this script's,
# and only those are looked at, so that what other runs and the user's other programs write meanwhile
# (a browser's cache, a desktop's settings) is never taken for the command's, and the home's own size
# does not matter.
#   leaves_nothing.sh COMMAND [ARGS...]
set -u
. "$(dirname "$0")/own_folder.sh"
own=$(own_folder $$) || exit 1
# The overlay makes its work folder with mode 000: given back to the user before the removal.
trap 'chmod -R u+rwx "$own" 2>/dev/null; rm -rf "$own"' EXIT
own=$(cd "$own" && pwd -P) || exit 1
tmp="$own/tmp"
home="$own/home"
slash_tmp="$own/slash-tmp"
shm="$own/shm"
writes="$own/home-writes"
mkdir "$tmp" "$home" "$slash_tmp" "$shm" "$writes" "$own/home-work" && chmod 1777 "$slash_tmp" "$shm" || exit 1
user=$(id -un)
user_home=$(getent passwd "$(id -u)" | cut -d : -f 6)
home_was_there=0
if [ -d "$user_home" ]; then home_was_there=1; fi
# The folders the command is run from, which its /tmp holds where they lie in the system's: this one,
# the checkout this script lies in, and the build folder ctest runs the command in (the folder above the
# working directory that holds CMakeCache.txt, else the working directory). What the command writes in
# them is not watched here, wherever they lie. They are kept as names in /tmp, a line each, none within
# another.
system_tmp=$(cd /tmp && pwd -P) || exit 1
checkout=$(cd "$(dirname "$0")/../.." && pwd -P) || exit 1
build=$(pwd -P) || exit 1
above=$build
while [ -n "$above" ] && [ ! -f "$above/CMakeCache.txt" ]; do above=${above%/*}; done
[ -z "$above" ] || build=$above
kept=""
# Whether the name $1 in /tmp is one of those folders, within one, or on the way to one.
kept_there() {
  while IFS= read -r folder; do
    case "$1" in "$folder" | "$folder"/*) return 0 ;; esac
    case "$folder" in "$1"/*) return 0 ;; esac
  done <<KEPT
$kept
KEPT
  return 1
}
while IFS= read -r path; do
  case "$path" in "$system_tmp"/*) [ -d "$path" ] || continue ;; *) continue ;; esac
  path=${path#"$system_tmp"/}
  # A folder within one already held is held with it (the sort puts each folder before those within it).
  if [ -n "$kept" ] && kept_there "$path"; then continue; fi
  mkdir -p "$slash_tmp/$path" || exit 1
  kept="$kept${kept:+
}$path"
done <<PATHS
$(printf '%s\n' "$own" "$checkout" "$build" | LC_ALL=C sort)
PATHS
# The folder of the X servers' sockets, which the system keeps in /tmp.
mkdir -m 1777 "$slash_tmp/.X11-unix" || exit 1

# A user other than root mounts as root of a user namespace of its own, and runs the command as itself
# in one within that.
if [ "$(id -u)" -eq 0 ]; then
  enter="unshare --mount --propagation private" overlay_options="" as_user=""
else
  enter="unshare --map-root-user --mount --propagation private" overlay_options=",userxattr"
  as_user="unshare --map-user=$(id -u) --map-group=$(id -g)"
fi
# shellcheck disable=SC2016,SC2086
output=$(env -u XDG_RUNTIME_DIR TMPDIR="$tmp" HOME="$home" $enter sh -c '
    refused() { echo "leaves_nothing.sh: what the command writes in $1 cannot be watched: $2 was refused: $why"; exit 1; }
    if [ -d "$1" ] && ! why=$(mount -t overlay overlay -o "lowerdir=$1,upperdir=$2,workdir=$3$4" "$1" 2>&1); then
      refused "$1" "an overlay of it"
    fi
    while IFS= read -r folder; do
      [ -z "$folder" ] || why=$(mount --bind "$5/$folder" "$6/$folder" 2>&1) || refused /tmp "$5/$folder bound into its own"
    done <<KEPT
$7
KEPT
    why=$(mount --rbind "$6" /tmp 2>&1) || refused /tmp "a folder of its own"
    why=$(mount --bind "$8" /dev/shm 2>&1) || refused /dev/shm "a folder of its own"
    shift 8
    exec "$@"' sh "$user_home" "$writes" "$own/home-work" "$overlay_options" "$system_tmp" "$slash_tmp" "$kept" "$shm" \
  $as_user "$@" 2>&1)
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
while IFS= read -r name; do [ -z "$name" ] || note "/dev/shm/$name (in /dev/shm)"; done <<EOF
$(ls -A "$shm")
EOF
# What the command made in /tmp, the outermost of each new name; the folders it was run from and those
# on the way to them, and that of the X servers' sockets, are this script's.
new=""
while IFS= read -r name; do
  [ -n "$name" ] || continue
  case "$name" in "$new"/* | .X11-unix) continue ;; esac
  kept_there "$name" && continue
  note "/tmp/$name (in /tmp, outside its temporary folder)"
  new=$name
done <<EOF
$(find "$slash_tmp" -mindepth 1 -printf '%P\n')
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

if [ -n "$left" ]; then
  printf '%s\n' "$output"
  echo "$(basename "$0"): $1 left behind:$left" >&2
  exit 1
fi
