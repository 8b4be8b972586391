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
# present-calls-no-apt       Where every package asked for is present, apt-get is not called.
# changed-alternative-kept   An alternative the install changed (x-window-manager made openbox) is set
#                            back; one it left alone is not touched.
# packages-hold-what-the-build-uses BUILD
#                            Every header and library the build in BUILD used comes with the lists.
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
    /^Package: / { print; print "Status: install ok installed"; print "Description: a package of the test machine"; keep = 1; next }
    /^[A-Za-z0-9-]+:/ { field = $1; keep = (field ~ /^(Version|Architecture|Multi-Arch|Essential|Priority|Section|Installed-Size|Maintainer|Source|Provides|Depends|Pre-Depends|Recommends|Suggests|Breaks|Conflicts|Replaces):$/) }
    keep { print }
  ' >"$dir/status"
  # apt names the description by its language under some settings (Description-en), which dpkg does not
  # take for one: each package gets one of its own above, and dpkg must read the file without a warning.
  local warnings
  warnings=$(dpkg-query --admindir="$dir" -W -f='${Package}\n' 2>&1 >/dev/null) || fail "the status file made for $* is not readable by dpkg: $warnings"
  [ -z "$warnings" ] || fail "dpkg warns about the status file made for $*: $warnings"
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
  packages-hold-what-the-build-uses)
    # Every header the build compiled and every library it linked that is not the project's own belongs
    # to a package the lists bring on an empty machine: the program's objects to the program's list, the
    # tests' and benchmarks' to the tests' list. apt's package lists and the built folder are needed.
    build=${2:-}
    [ -f "$build/build.ninja" ] || fail "no Ninja build folder given (got '$build')"
    source_dir=$(cd "$here/../.." && pwd)
    build_dir=$(cd "$build" && pwd)
    used=$(ninja -C "$build" -t deps | awk -v src="$source_dir/" -v bld="$build_dir/" '
      /^[^ ]/ { sub(/: #deps.*/, ""); list = ($0 ~ /^src\//) ? "program" : "tests"; next }
      /^ +\// { sub(/^ +/, ""); if (index($0, src) != 1 && index($0, bld) != 1) print list, $0 }')
    [ -n "$used" ] || fail "the build in $build records no headers (is it built?)"
    # Link commands: libraries given by path or by -l, resolved as the compiler finds them.
    while read -r list lib; do
      case "$lib" in
        -l*) path=$(c++ -print-file-name="lib${lib#-l}.so"); [ "${path#/}" != "$path" ] || path=$(c++ -print-file-name="lib${lib#-l}.a") ;;
        *) path=$lib ;;
      esac
      [ "${path#/}" != "$path" ] || fail "the build links $lib, which the compiler does not find"
      used+=$'\n'"$list $path"
    done < <(ninja -C "$build" -t commands | awk '/ -o / && !/ -c / && /\/(c\+\+|g\+\+)/ {
        list = "tests"
        for (i = 1; i < NF; i++) if ($i == "-o") list = ($(i + 1) ~ /^src\//) ? "program" : "tests"
        for (i = 1; i <= NF; i++) if ($i ~ /^-l/ || $i ~ /^\/.*\.(so(\.[0-9]+)*|a)$/) print list, $i
      }' | sort -u)
    # The package owning each file, by its path as given, without ".." (and where usr is merged, its
    # other name).
    used=$(sort -u <<<"$used")
    mapfile -t paths < <(awk '{ print $2 }' <<<"$used" | sort -u)
    declare -A owner=()
    while IFS= read -r line; do
      [[ "$line" == diversion* ]] && continue
      pkgs=${line%%: /*}; path=/${line#*: /}
      owner[$path]="${owner[$path]:-} $(sed 's/:[a-z0-9]*//g; s/,/ /g' <<<"$pkgs")"
    done < <(for p in "${paths[@]}"; do n=$(realpath -sm "$p"); echo "$n"; case "$n" in
        /usr/lib/*|/usr/bin/*) echo "${n#/usr}" ;; /lib/*|/bin/*) echo "/usr$n" ;; esac; done |
      sort -u | xargs dpkg-query -S 2>/dev/null)
    for what in program tests; do
      plan=$(apt-get -s -q -o Dir::State::status=/dev/null install --no-install-recommends \
        $("$scripts/deps.sh" --list "$what") 2>&1) || fail "apt cannot plan the $what list on an empty machine: $plan"
      declare -A brought=()
      while read -r p; do brought[$p]=1; done < <(awk '/^Inst /{ print $2 }' <<<"$plan")
      while read -r list path; do
        [ "$list" = "$what" ] || continue
        n=$(realpath -sm "$path")
        read -ra pkgs <<<"${owner[$n]:-} ${owner[${n#/usr}]:-} ${owner[/usr$n]:-}"
        ((${#pkgs[@]})) || fail "the build uses $path, which no installed package holds"
        ok=0
        for p in "${pkgs[@]}"; do if [ -n "${brought[$p]:-}" ]; then ok=1; fi; done
        ((ok)) || fail "the build's $what uses $path, from ${pkgs[*]}, which the $what list does not bring"
      done <<<"$used"
      unset brought
    done
    ;;
  present-calls-no-apt|changed-alternative-kept)
    # Stand-ins for apt-get, update-alternatives and sudo on PATH, over this machine's dpkg: apt installs
    # a package that makes itself x-window-manager in place of the machine's choice, as openbox does.
    export FAKE_STATE=$work
    mkdir "$work/bin"
    printf '%s\n' 'x-session-manager auto /usr/bin/gnome-session' 'x-window-manager auto /usr/bin/metacity' >"$work/alternatives"
    cat >"$work/bin/apt-get" <<'SHIM'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_STATE/calls"
case " $* " in
  *" -s "*) echo "Inst openbox (3.6.1-10 Debian:12/stable [amd64])" ;;
  *" install "*) sed -i 's|^x-window-manager .*|x-window-manager auto /usr/bin/openbox|' "$FAKE_STATE/alternatives" ;;
esac
SHIM
    cat >"$work/bin/update-alternatives" <<'SHIM'
#!/bin/sh
case "$1" in
  --get-selections) cat "$FAKE_STATE/alternatives" ;;
  --query) awk -v n="$2" '$1 == n { print "Name: " $1; print "Value: " $3 }' "$FAKE_STATE/alternatives" ;;
  --set) sed -i "s|^$2 .*|$2 manual $3|" "$FAKE_STATE/alternatives" ;;
esac
SHIM
    printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
    chmod +x "$work/bin/apt-get" "$work/bin/update-alternatives" "$work/bin/sudo"
    if [ "$1" = present-calls-no-apt ]; then
      # dpkg is always installed; fuse counts as present where fuse3, which provides it, is installed.
      present=(dpkg)
      if dpkg-query -W -f='${db:Status-Abbrev}' fuse3 2>/dev/null | grep -q '^ii'; then present+=(fuse); fi
      out=$(PATH="$work/bin:$PATH" "$scripts/apt_install.sh" "${present[@]}" 2>&1) || fail "installing ${present[*]}, present, failed: $out"
      [ ! -e "$work/calls" ] || fail "with ${present[*]} present, the install called: $(cat "$work/calls")"
    else
      out=$(PATH="$work/bin:$PATH" "$scripts/apt_install.sh" quillmere-test-absent-package 2>&1) || fail "the install failed: $out"
      grep -q ' install -y .*--no-remove' "$work/calls" || fail "apt-get install was not called with --no-remove: $(cat "$work/calls")"
      grep -qx 'x-window-manager manual /usr/bin/metacity' "$work/alternatives" ||
        fail "x-window-manager, made openbox by the install, was not set back to metacity: $(cat "$work/alternatives"); $out"
      grep -qx 'x-session-manager auto /usr/bin/gnome-session' "$work/alternatives" ||
        fail "x-session-manager, which the install left alone, was changed: $(cat "$work/alternatives")"
      grep -q 'Kept /usr/bin/metacity as x-window-manager, which the install had made /usr/bin/openbox' <<<"$out" ||
        fail "the install did not say it kept metacity: $out"
    fi
    ;;
  *) fail "unknown case '${1:-}'" ;;
esac
echo "PASS: $1"
