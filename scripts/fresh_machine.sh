#!/usr/bin/env bash
# Makes a fresh Debian machine in a folder (mmdebstrap, from the package mirror this machine's apt uses),
# and runs the README's two commands in it on a clone of this checkout's last commit, as a newcomer would:
#
#   1. a user with sudo, in a terminal of a desktop session (a login shell's PATH, the session's display,
#      runtime folder and Chinese locale), in a clone in their home: ./run.sh with no display, which must
#      build and say "No display found"; ./run.sh on the desktop, which must show the main window; ./test.sh;
#   2. root, in a clone under /tmp: ./test.sh.
#
# Every step's output goes to a log in the work folder; the last lines say what passed and what did not.
# Run as root (it makes the machine and enters it), from any folder:
#
#   sudo scripts/fresh_machine.sh [--release NAME] [--keep] [--work DIR]
#
# --release NAME  the Debian release to make (trixie, bookworm, ...); trixie unless given
# --keep          leaves the machine in the work folder; without it the folder is removed at the end
# --work DIR      the work folder, which must not exist yet; a new folder under /var/tmp unless given
#
# It changes nothing on this machine but its work folder, and installs what it needs itself (mmdebstrap,
# Xvfb and xauth for the desktop's display, xdotool to find the window) where they are missing. Every
# mount it makes is in a mount namespace of its own, gone when it ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)

release=trixie
keep=0
work=
while (($#)); do
  case "$1" in
    --release) release=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --work) work=$2; shift 2 ;;
    *) echo "usage: sudo scripts/fresh_machine.sh [--release NAME] [--keep] [--work DIR]" >&2; exit 2 ;;
  esac
done
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh_machine.sh makes a machine and enters it, which needs root: run it with sudo." >&2
  exit 1
fi
case "$release" in *[!a-z0-9-]*|"") echo "not a release name: $release" >&2; exit 2 ;; esac

"$here/apt_install.sh" mmdebstrap xvfb xauth xdotool

# The mirror this machine's apt uses for its release, and its security archive where it has one.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
  awk '$2 !~ /-/ { print $1; exit }')
security=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
  awk '$2 ~ /-security$/ { print $1; exit }')
[ -n "$mirror" ] || { echo "this machine's apt names no Debian mirror (apt-get indextargets)" >&2; exit 1; }
sources=("deb $mirror $release main" "deb $mirror $release-updates main")
if [ -n "$security" ]; then sources+=("deb $security $release-security main"); fi

if [ -z "$work" ]; then work=$(mktemp -d "/var/tmp/quillmere-$release.XXXXXX"); else mkdir -- "$work"; fi
work=$(cd "$work" && pwd)
root=$work/machine
log=$work/log
mkdir -p "$log"
finish() {
  if ((keep)); then echo "The machine stays in $root (chroot $root)."; else rm -rf --one-file-system -- "$work"; fi
}
trap finish EXIT

# What is checked is what is committed: the clone comes from a bundle of this checkout's last commit.
# The branch checked out goes with it, so that the clones are on it as a clone from a server would be.
branch=$(git -C "$source_dir" symbolic-ref -q HEAD || true)
git -C "$source_dir" bundle create "$work/quillmere.bundle" HEAD ${branch:+"$branch"} 2>"$log/bundle" ||
  { cat "$log/bundle" >&2; exit 1; }
echo "Checking $(git -C "$source_dir" log -1 --format='%h %s') on Debian $release from $mirror"

# A machine as the installer leaves it without a desktop task: the important packages, sudo, git (the
# README's prerequisite), its package lists, a Chinese locale, a user who may run anything through sudo
# (without a password, which nobody is there to type: their only rule, so that sudo -v asks for none
# either) and a host name of its own.
start=$SECONDS
mmdebstrap --variant=important --include=sudo,git,locales --skip=cleanup/apt/lists \
  --customize-hook='echo "zh_CN.UTF-8 UTF-8" >>"$1/etc/locale.gen"; echo "en_US.UTF-8 UTF-8" >>"$1/etc/locale.gen"' \
  --customize-hook='chroot "$1" locale-gen >/dev/null' \
  --customize-hook='chroot "$1" useradd -m -s /bin/bash designer' \
  --customize-hook='echo "designer ALL=(ALL:ALL) NOPASSWD: ALL" >"$1/etc/sudoers.d/designer"; chmod 440 "$1/etc/sudoers.d/designer"' \
  --customize-hook='echo atelier-7 >"$1/etc/hostname"; printf "127.0.0.1 localhost\n127.0.1.1 atelier-7\n" >"$1/etc/hosts"' \
  "$release" "$root" "${sources[@]}" >"$log/mmdebstrap" 2>&1 ||
  { tail -20 "$log/mmdebstrap" >&2; echo "mmdebstrap failed (the whole output: $log/mmdebstrap)" >&2; exit 1; }
echo "Made the machine in $((SECONDS - start)) s"
cp -- "$work/quillmere.bundle" "$root/var/tmp/"

# Inside a mount and host-name namespace of its own: the machine's root as a mount point, its /proc, /sys
# (with FUSE's control file system), a /dev as udev makes it (FUSE open to every user, the loop devices),
# /run, and /tmp as a tmpfs (as Debian 13 has it); the desktop's X server, on the machine's /tmp; then the
# runs.
unshare --mount --uts --propagation private -- bash -s -- "$root" "$log" <<'INSIDE'
set -euo pipefail
root=$1 log=$2
hostname atelier-7
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
# FUSE's control file system, which systemd mounts at boot.
if ! mountpoint -q "$root/sys/fs/fuse/connections"; then mount -t fusectl fusectl "$root/sys/fs/fuse/connections"; fi
mount -t tmpfs -o mode=755 tmpfs "$root/dev"
node() { mknod -m "$1" "$root/dev/$2" "$3" "$4" "$5"; }
node 666 null c 1 3; node 666 zero c 1 5; node 666 full c 1 7; node 666 random c 1 8; node 666 urandom c 1 9
node 666 tty c 5 0; node 666 fuse c 10 229
node 660 loop-control c 10 237
for i in 0 1 2 3 4 5 6 7; do node 660 "loop$i" b 7 "$i"; done
chroot "$root" chgrp disk /dev/loop-control /dev/loop0 /dev/loop1 /dev/loop2 /dev/loop3 /dev/loop4 /dev/loop5 /dev/loop6 /dev/loop7
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"; ln -s /proc/self/fd/1 "$root/dev/stdout"; ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -t tmpfs -o mode=755 tmpfs "$root/run"
mkdir -p "$root/run/lock" "$root/run/user/1000"
chmod 1777 "$root/run/lock"
chroot "$root" chown designer:designer /run/user/1000
chmod 700 "$root/run/user/1000"
mount -t tmpfs -o mode=1777,size=50% tmpfs "$root/tmp"

# The desktop's display, its cookie in the user's home: Xvfb takes the first display free on this machine
# (its abstract sockets are the host's), whose number it writes out.
cookie=$root/home/designer/.Xauthority
secret=$(mcookie)
xauth -q -f "$cookie" add :0 . "$secret"
exec 4>"$log/display"
unshare --mount --propagation private -- sh -c 'mount --bind "$1/tmp" /tmp && shift && exec "$@"' _ "$root" \
  Xvfb -displayfd 4 -nolisten tcp -auth "$cookie" -screen 0 1920x1080x24 >"$log/xvfb" 2>&1 &
xvfb=$!
exec 4>&-
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$log/display" ] && break; sleep 0.1; done
display=$(tr -dc 0-9 <"$log/display")
[ -n "$display" ] || { echo "the desktop's X server did not start: $(cat "$log/xvfb")" >&2; exit 1; }
xauth -q -f "$cookie" add ":$display" . "$secret"

# A command in the machine: its root made the root of a mount namespace of its own (pivot_root), not a
# chroot, in which the kernel lets no user namespace be made, as the tests make as a user.
in_machine() {
  unshare --mount --propagation private -- bash -c '
    cd "$1" && shift && mkdir -p .old-root && pivot_root . .old-root && cd / && umount -l /.old-root && rmdir /.old-root &&
      exec "$@"' _ "$root" "$@"
}
in_machine chown designer:designer /home/designer/.Xauthority

# A command as the user, typed in the desktop's terminal: a login shell, with the session's variables.
as_user() {
  in_machine runuser -l designer -c "export DISPLAY=:$display XAUTHORITY=\$HOME/.Xauthority XDG_RUNTIME_DIR=/run/user/1000 \
XDG_SESSION_TYPE=x11 XDG_CURRENT_DESKTOP=XFCE XDG_SESSION_DESKTOP=xfce DESKTOP_SESSION=xfce LANG=zh_CN.UTF-8; $1"
}
results=()
step() { # NAME LOG COMMAND...: runs the command, records whether it passed
  local name=$1 file=$2 start=$SECONDS status=0
  shift 2
  echo "-- $name"
  "$@" >"$log/$file" 2>&1 || status=$?
  tail -3 "$log/$file" | sed 's/^/   /'
  results+=("$name: exit $status, $((SECONDS - start)) s (log: $file)")
  return "$status"
}

step "clone as the user" clone-user as_user 'git clone -q /var/tmp/quillmere.bundle quillmere' || true
status=0
step "./run.sh as the user, no display" run-nodisplay as_user 'cd ~/quillmere && env -u DISPLAY -u XAUTHORITY ./run.sh' || status=$?
if [ "$status" -eq 0 ] || ! grep -q '^No display found' "$log/run-nodisplay"; then
  results+=("  FAILED: ./run.sh without a display did not say \"No display found\"")
fi
# On the desktop: the main window shows; it is then closed.
shown() {
  as_user 'cd ~/quillmere && ./run.sh' &
  local program=$!
  local found=0
  # Looked for each second while ./run.sh goes on (it builds first), for five minutes at most.
  for _ in $(seq 300); do
    if xdotool search --onlyvisible --name '^Quillmere' >/dev/null 2>&1; then found=1; break; fi
    kill -0 "$program" 2>/dev/null || break
    sleep 1
  done
  kill "$program" 2>/dev/null || true
  in_machine pkill -u designer -x quillmere 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  ((found)) && echo "the main window Quillmere… was shown"
}
export DISPLAY=:$display XAUTHORITY=$cookie
step "./run.sh as the user on the desktop" run-desktop shown || results+=("  FAILED: the main window was not shown")
unset DISPLAY XAUTHORITY
step "./test.sh as the user" test-user as_user 'cd ~/quillmere && ./test.sh' || results+=("  FAILED: ./test.sh as the user")
step "clone as root under /tmp" clone-root in_machine git clone -q /var/tmp/quillmere.bundle /tmp/quillmere || true
step "./test.sh as root under /tmp" test-root in_machine env -i HOME=/root TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -lc 'cd /tmp/quillmere && ./test.sh' ||
  results+=("  FAILED: ./test.sh as root")
echo
printf '%s\n' "${results[@]}" | tee "$log/summary"
! grep -q FAILED "$log/summary"
INSIDE
