#!/bin/sh
# leaves_nothing.sh passes a command that leaves nothing, and fails one that fails or leaves anything,
# naming each thing left in each place it watches (deep in the home too), while the home it watches
# stays as it was, and it leaves nothing of its own; the command runs from a checkout and a build folder
# in /tmp, as in a clone there, and finds them. It runs in a mount namespace of this test's, where the
# home of the user running it, /tmp and /dev/shm are folders of this test's, so that what a faulty
# leaves_nothing.sh lets through stays there too.
#   leaves_nothing_test.sh
set -u
here=$(cd "${0%/*}" && pwd)
. "$here/own_folder.sh"
own=$(own_folder $$) || exit 1
trap 'chmod -R u+rwx "$own" 2>/dev/null; rm -rf "$own"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

user_home=$(getent passwd "$(id -u)" | cut -d : -f 6)
[ -d "$user_home" ] || fail "the user running the test has no home folder ($user_home) to stand in for"
fixture="$own/home"
# The scripts under test are run from a checkout in the /tmp of the test's namespace (the clone they come
# from may lie in the home the fixture hides), and the commands from a build folder there.
checkout="$own/tmp/clone" build="$own/tmp/build"
mkdir -p "$fixture/.local/share" "$fixture/.config/app" "$own/shm" "$checkout/tests/support" "$build/tests" &&
  chmod 1777 "$own/tmp" "$own/shm" && cp "$here/leaves_nothing.sh" "$here/own_folder.sh" "$checkout/tests/support/" &&
  : >"$build/CMakeCache.txt" && printf '#!/bin/sh\n[ -f /tmp/clone/tests/support/own_folder.sh ]\n' >"$build/tests/program" &&
  chmod +x "$build/tests/program" &&
  echo kept >"$fixture/kept" && echo changed >"$fixture/changed" && echo removed >"$fixture/removed" &&
  echo changed >"$fixture/.config/app/settings" && echo removed >"$fixture/.config/app/old" ||
  fail "the home that stands for the user's could not be made in $own"
home_was=$(cd "$fixture" && find . -printf '%p %s\n' | sort)

# Runs leaves_nothing.sh COMMAND from the build folder, with the fixture as the user's home, and $own/tmp
# and $own/shm as /tmp and /dev/shm; its output and exit code.
watched() {
  if [ "$(id -u)" -eq 0 ]; then
    enter="unshare --mount --propagation private" as_user=""
  else
    enter="unshare --map-root-user --mount --propagation private" as_user="unshare --map-user=$(id -u) --map-group=$(id -g)"
  fi
  # shellcheck disable=SC2016,SC2086
  TMPDIR=/tmp $enter sh -c 'mount --bind "$1" "$2" && mount --bind "$4" /dev/shm && mount --bind "$3" /tmp &&
      cd /tmp/build/tests && shift 4 && exec "$@"' \
    sh "$fixture" "$user_home" "$own/tmp" "$own/shm" $as_user /tmp/clone/tests/support/leaves_nothing.sh sh -c "$1" 2>&1
}

out=$(watched /tmp/build/tests/program) || fail "a command that leaves nothing, run from a checkout and a build folder in /tmp, failed: $out"
[ -z "$out" ] || fail "a command that leaves nothing was reported: $out"
out=$(watched 'exit 3') && fail "a command that failed passed: $out"
printf '%s\n' "$out" | grep -q 'failed (exit code 3)' || fail "a failed command was not said to have failed: $out"

out=$(watched 'touch "$TMPDIR/in-tmpdir" "$HOME/in-its-home" /tmp/in-tmp /tmp/.X11-unix/X9 /dev/shm/in-shm &&
  mkdir -p /tmp/folder/within && home=$(getent passwd "$(id -u)" | cut -d : -f 6) &&
  echo new >"$home/new" && echo more >>"$home/changed" && rm "$home/removed" && mkdir -p "$home/.local/share/x" &&
  echo new >"$home/.local/share/x/y" && echo more >>"$home/.config/app/settings" && rm "$home/.config/app/old" &&
  cat "$home/kept" /tmp/clone/tests/support/own_folder.sh >/dev/null') && fail "a command that leaves everything passed: $out"
for left in "tmp/in-tmpdir (in its temporary folder)" "home/in-its-home (in its home)" "/tmp/in-tmp (in /tmp, outside" \
  "/tmp/.X11-unix/X9 (in /tmp, outside" "/tmp/folder (in /tmp, outside" "/dev/shm/in-shm (in /dev/shm)" \
  "$user_home/new (new in the home" "$user_home/changed (changed in the home" "$user_home/removed (removed from the home" \
  "$user_home/.local/share/x (new in the home" "$user_home/.config/app/settings (changed in the home" \
  "$user_home/.config/app/old (removed from the home"; do
  printf '%s\n' "$out" | grep -qF "$left" || fail "'$left' was not named: $out"
done
printf '%s\n' "$out" | grep -qE 'folder/within|x/y|/kept |/tmp/clone|/tmp/build' &&
  fail "what lies within a new folder, was only read, or is the checkout or build folder was named: $out"

[ "$(cd "$fixture" && find . -printf '%p %s\n' | sort)" = "$home_was" ] || fail "the home changed: $(ls -lAR "$fixture")"
[ "$(ls -A "$own/tmp")$(ls -A "$own/shm")" = "build
clone" ] || fail "leaves_nothing.sh left in /tmp or /dev/shm: $(ls -lA "$own/tmp" "$own/shm")"
echo "PASS"
