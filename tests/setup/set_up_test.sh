#!/usr/bin/env bash
# The set-up commands' package installs, checked against apt's plan for another machine's packages.
#
#   set_up_test.sh CASE
#
# desktop-keeps-everything   On a Debian 12 desktop's packages (fuse3, ntfs-3g, xdg-desktop-portal and
#                            what they depend on), neither command's install would remove a package.
# conflict-refused           Asked for a package that would make apt remove an installed one, the install
#                            stops, naming both, and says nothing was changed.
# provided-counts-present    A package an installed one provides (fuse by fuse3) is not installed again.
# program-list-apart         The program's list holds nothing the tests alone need.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A dpkg status folder holding PACKAGES... and everything they depend on, as installed, at the versions
# apt would install now. apt's package lists must be there (the set-up command has read them).
make_machine() {
  local dir=$1; shift
  mkdir -p "$dir"
  local plan versions
  plan=$(apt-get -s -q -o Dir::State::status=/dev/null install --no-install-recommends "$@" 2>&1) ||
    fail "apt cannot plan an install of $* from an empty machine (are its package lists there? run apt-get update): $plan"
  versions=$(awk '/^Inst /{ v = $3; sub(/^\(/, "", v); print $2 "=" v }' <<<"$plan")
  [ -n "$versions" ] || fail "apt plans to install nothing for $*: $plan"
  # shellcheck disable=SC2086
  apt-cache show --no-all-versions $versions | awk '
    /^$/ { print; next }
    /^Package: / { print; print "Status: install ok installed"; keep = 1; next }
    /^[A-Za-z-]+:/ { field = $1; keep = (field ~ /^(Version|Architecture|Multi-Arch|Essential|Priority|Section|Installed-Size|Maintainer|Source|Provides|Depends|Pre-Depends|Recommends|Suggests|Breaks|Conflicts|Replaces|Description):$/) }
    keep { print }
  ' >"$dir/status"
  dpkg-query --admindir="$dir" -W -f='${Package}\n' >/dev/null || fail "the status file made for $* is not readable by dpkg"
}

case "${1:-}" in
  desktop-keeps-everything)
    make_machine "$work/desktop" fuse3 ntfs-3g xdg-desktop-portal xdg-desktop-portal-gtk
    for what in program tests; do
      out=$("$scripts/deps.sh" --admindir "$work/desktop" "$what" 2>&1) ||
        fail "scripts/deps.sh $what on a desktop with fuse3, ntfs-3g and xdg-desktop-portal: $out"
      grep -q '^Would install: ' <<<"$out" || fail "scripts/deps.sh $what planned nothing: $out"
      ! grep -q '^Remv ' <<<"$out" || fail "scripts/deps.sh $what would remove: $out"
    done
    ;;
  conflict-refused)
    # FUSE 2's fuse installed: fuse3 breaks it, so apt would remove it.
    make_machine "$work/fuse2" fuse
    if out=$("$scripts/apt_install.sh" --admindir "$work/fuse2" fuse3 2>&1); then
      fail "installing fuse3 over fuse was not refused: $out"
    fi
    grep -q 'fuse would be removed: it conflicts with fuse3' <<<"$out" || fail "the refusal does not name fuse and fuse3: $out"
    grep -q 'Nothing was changed' <<<"$out" || fail "the refusal does not say nothing was changed: $out"
    ;;
  provided-counts-present)
    make_machine "$work/fuse3" fuse3
    out=$("$scripts/apt_install.sh" --admindir "$work/fuse3" fuse 2>&1) || fail "asking for fuse beside fuse3 failed: $out"
    [ "$out" = "Nothing to install." ] || fail "fuse, provided by fuse3, was taken as missing: $out"
    ;;
  program-list-apart)
    program=$("$scripts/deps.sh" --list program)
    tests=$("$scripts/deps.sh" --list tests)
    # Every package of the program's list is one the tests' list holds too, and none of the test tools
    # (runners, X servers, input methods, window managers, FUSE and ACL tools, key and selection tools).
    while read -r p; do
      grep -qx -- "$p" <<<"$tests" || fail "$p is in the program's list but not the tests'"
      case "$p" in
        libgtest-dev|libgmock-dev|libbenchmark-dev|xvfb|xauth|locales|fcitx5*|ibus*|rime-*|dconf-*|dbus*|\
        xdotool|xclip|fuse*|bindfs|fusefat|dosfstools|exfat*|acl|twm|openbox|x11-utils|libxcb1-dev|python3*)
          fail "the program's list holds $p, which only the tests need" ;;
      esac
    done <<<"$program"
    ;;
  *) fail "unknown case '${1:-}'" ;;
esac
echo "PASS: $1"
