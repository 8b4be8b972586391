#!/usr/bin/env bash
# The set-up commands' package installs, checked against apt's plan for another machine's packages, and
# with apt-get, sudo and the other commands they run stood in for.
#
#   set_up_test.sh WORK CASE [BUILD]
#
# WORK is the test's own folder (in the build folder): emptied at its start, where a run that was killed
# may have left something, and removed at its end.
#
# lists-cut                  Makes, once for this machine's package lists and these scripts, what the
#                            cases that plan read (in setup-lists beside WORK's folder): the lists cut to
#                            the packages their plans can reach, on which apt plans each list and each
#                            made-up machine on an empty machine as it does on the whole lists; what each
#                            list brings to an empty machine; the made-up machines.
# desktop-keeps-everything program|tests
#                            On a desktop's packages (fuse3, ntfs-3g, xdg-desktop-portal,
#                            im-config, an Xfce panel, OpenSSH's client and what they depend on), the
#                            command's install would remove no package, by its own plan and by apt's.
# conflict-refused           Asked for packages that would make apt remove installed ones (fcitx 4's Rime;
#                            on Debian 12 FUSE 2's fuse and luit too), the install stops, naming each pair
#                            apt's plan removes, with advice that fits each and none for a package it
#                            keeps, and says nothing was changed.
# provided-counts-present    A package an installed one provides (fuse by the desktop's fuse3) is not
#                            installed again.
# program-list-apart BUILD   The program's list is part of the tests', and each of its packages holds a
#                            file the program's build in BUILD used or the program loads when it runs.
# present-calls-no-apt       Where every package asked for is present, apt-get is not called.
# changed-alternative-kept   An alternative the install changed (x-window-manager made openbox) is set
#                            back; one it left alone is not touched.
# decided-before-changing    apt's plan comes before anything changes: a plan that removes is refused
#                            before sudo, an update or an install; the lists are updated only where the
#                            plan cannot be made from them or what they name cannot be fetched, and the
#                            plan is made again after; a sudo that fails is said as such, once.
# input-method-read-as-user  Under sudo, im-config's choice is read as the user who ran sudo, in their
#                            home, and a change the install made to it is said.
# run-as-user-under-sudo     run.sh and test.sh in a clone of the user who ran sudo, started through sudo:
#                            apt's part (scripts/deps.sh) runs as root, the build, the program and the
#                            tests as that user, with their home and no runtime folder of root's (the
#                            clone's own scripts stood in for; nobody plays the user, which needs root).
# skips-counted              test.sh's last line counts the tests ctest skipped, and those alone (not what
#                            a failed test printed), and says how to run those that need root where it
#                            ran as a user (its install and build stood in for, over a ctest run of its own).
# packages-hold-what-the-build-uses BUILD
#                            Every header and library the build in BUILD used comes with the lists, and
#                            each face the program asks for with the program's list.
set -euo pipefail
# This script's folder, found without starting a process.
case "$0" in
  */*) cd -- "${0%/*}"; here=$PWD; cd -- "$OLDPWD" ;;
  *) here=$PWD ;;
esac
scripts=$here/../../scripts

# Says why the test failed and ends it, once the steps it runs in the background have ended.
fail() { echo "FAIL: $*" >&2; wait; exit 1; }

work=${1:-}
case "$work" in /*/setup-work/*) ;; *) fail "no work folder of the test's own given (got '$work')" ;; esac
shift
if [ -e "$work" ]; then rm -rf -- "$work"; fi
mkdir -p -- "$work"
trap 'rm -rf -- "$work"' EXIT

# The package lists cut for the tests (lists-cut), beside the tests' own folders: one folder, named by
# what the cut lists were made from.
cut_root=${work%/setup-work/*}/setup-lists

# The made-up machines, of the release whose lists apt has: a desktop, and one holding a package each that
# the test list's fuse3, fcitx5-rime and x11-utils may not stay beside (fcitx 4's Rime, which fcitx5-rime
# conflicts with; on Debian 12, FUSE 2's fuse, which fuse3 breaks, and luit, which breaks x11-utils).
desktop_packages=(fuse3 ntfs-3g xdg-desktop-portal xdg-desktop-portal-gtk im-config xfce4-panel openssh-client)
conflicting_packages=(fuse fcitx-rime luit)
conflicting_with=(fuse3 fcitx5-rime x11-utils)

# apt's folders and files as the machine's settings name them: its parts of settings, package lists,
# sources and pins.
machine_apt() {
  apt_parts='' apt_lists='' apt_sources='' apt_source_parts='' apt_pins='' apt_pin_parts=''
  eval "$(apt-config shell apt_parts Dir::Etc::parts/d apt_lists Dir::State::lists/d \
    apt_sources Dir::Etc::sourcelist/f apt_source_parts Dir::Etc::sourceparts/d apt_pins Dir::Etc::preferences/f \
    apt_pin_parts Dir::Etc::preferencesparts/d)"
}

# $cut: the folder of the cut lists for all that they and the plans made from them depend on (its name,
# $key): apt and its settings, the sources and pins, the package lists (their release files, each file's
# size and time) and these scripts. Taken with the machine's apt settings, before a test sets its own.
find_cut_lists() {
  local f files=() sum
  machine_apt
  for f in "$apt_sources" "$apt_source_parts"* "$apt_pins" "$apt_pin_parts"* "$apt_lists"*Release* \
    "$here/set_up_test.sh" "$scripts/deps.sh" "$scripts/apt_install.sh"; do
    if [ -f "$f" ] && [ -r "$f" ]; then files+=("$f"); fi
  done
  sum=$({
    apt-config dump
    stat -c '%n %s %Y' -- /usr/bin/apt-get /usr/lib/*/libapt-pkg.so.*.* "$apt_lists"*
    sha256sum -- "${files[@]}"
  } | sha256sum)
  key=${sum:0:16}
  cut=$cut_root/$key
}

# apt reads the package lists in the folder LISTS through the source cache SOURCE_CACHE, built on first
# use and read by every later call (where the machine keeps no cache, each call would read the lists
# again), and where given, through PACKAGE_CACHE, the cache of the lists and one dpkg status, which a
# call with that status reads as it is rather than copying the source cache and adding the status to
# it: the machine's apt settings, then these.
apt_reads() {
  printf '#include "%s";\nDir::Etc::parts "/dev/null";\n' "$apt_parts" >"$work/apt.conf"
  printf 'Dir::State::lists "%s/";\nDir::Cache::srcpkgcache "%s";\nDir::Cache::pkgcache "%s";\n' "$1" "$2" "${3:-}" \
    >>"$work/apt.conf"
  export APT_CONFIG=$work/apt.conf
}

# The cut lists made for this machine's lists and these scripts: apt reads them from here on.
use_cut_lists() {
  find_cut_lists
  [ -e "$cut/done" ] || fail "no package lists cut for this machine's lists and these scripts in $cut_root:" \
    "SetUp.TheListsCutForTheTestsPlanAsTheWholeLists makes them (ctest runs it first)"
  apt_reads "$cut/lists" "$cut/srcpkgcache.bin"
}

# The packages apt installs on an empty machine (the empty dpkg status $work/empty-status) for
# PACKAGES..., one a line as NAME_VERSION_ARCHITECTURE: its plan, without the simulated installation's
# ordering, as the files it would fetch into the empty folder $work/archives.
plan_on_empty_machine() {
  local plan
  plan=$(apt-get -qq --print-uris -o Dir::State::status="$work/empty-status" -o Dir::Cache::archives="$work/archives/" \
    -o Debug::NoLocking=1 install --no-install-recommends "$@" 2>&1) ||
    fail "apt cannot plan an install of $* from an empty machine (are its package lists there? run apt-get update): $plan"
  awk '/^\047/ { deb = $2; sub(/\.deb$/, "", deb); print deb }' <<<"$plan"
}

# A dpkg status folder DIR holding the packages of the file PLAN (one of plan_on_empty_machine's), as
# installed, at the versions apt would install now (its candidates).
make_machine() {
  local dir=$1 debs=()
  mapfile -t debs <"$2"
  ((${#debs[@]})) || fail "apt plans to install nothing for the machine in $dir"
  mkdir -p "$dir"
  apt-cache show --no-all-versions "${debs[@]%%_*}" | awk '
    /^$/ { print; next }
    /^Package: / { print; print "Status: install ok installed"; print "Description: a package of the test machine"; keep = 1; next }
    /^[A-Za-z0-9-]+:/ { field = $1; keep = (field ~ /^(Version|Architecture|Multi-Arch|Essential|Priority|Section|Installed-Size|Maintainer|Source|Provides|Depends|Pre-Depends|Recommends|Suggests|Breaks|Conflicts|Replaces):$/) }
    keep { print }
  ' >"$dir/status"
  # apt names the description by its language under some settings (Description-en), which dpkg does not
  # take for one: each package gets one of its own above, and dpkg must read the file without a warning.
  local warnings
  warnings=$(dpkg-query --admindir="$dir" -W -f='${Package}\n' 2>&1 >/dev/null) || fail "the status file made in $dir is not readable by dpkg: $warnings"
  [ -z "$warnings" ] || fail "dpkg warns about the status file made in $dir: $warnings"
}

# Waits for the steps PIDS... run in the background, and fails where one did (which said why).
wait_for() {
  local pid failed=0
  for pid; do wait "$pid" || failed=1; done
  ((!failed)) || fail "a step above failed"
}

# The faces the program asks for, as the program's list brings them to an empty machine: "FAMILY FILE"
# for each font file of a package of that list (by the cut lists' plan, $cut) that holds a face of a
# family the program asks for, whatever other faces this machine has (fontconfig may well pick another
# package's file of the same family first, as fonts-liberation2's beside fonts-liberation). The families
# are the first of each face src/common/fonts.cpp makes (the others are fallbacks for a desktop that
# lacks it); a package's files are read from what dpkg lists for it, so it must be installed here.
program_faces() {
  local families p lists=() absent=() files=()
  families=$(awk 'match($0, /make\(\{"[^"]+"/) { print substr($0, RSTART + 7, RLENGTH - 8) }' "$here/../../src/common/fonts.cpp") ||
    fail "src/common/fonts.cpp cannot be read"
  [ -n "$families" ] || fail "src/common/fonts.cpp makes no face (make({\"FAMILY\", ...}, ...)) the program asks for"
  while IFS=_ read -r p _; do
    if [ -e "/var/lib/dpkg/info/$p.list" ]; then lists+=("/var/lib/dpkg/info/$p.list"); continue; fi
    shopt -s nullglob
    local arch=(/var/lib/dpkg/info/"$p":*.list)
    shopt -u nullglob
    if ((${#arch[@]})); then lists+=("${arch[@]}"); else absent+=("$p"); fi
  done <"$cut/plans/whole-program"
  mapfile -t files < <(cat -- "${lists[@]}" /dev/null | grep -E '\.(ttf|ttc|otf|otc)$')
  { printf '%s\n' "$families"; echo; if ((${#files[@]})); then fc-scan --format '%{family}\t%{file}\n' -- "${files[@]}"; fi; } |
    awk -F'\t' -v absent="${absent[*]}" '
      !body && $0 == "" { body = 1; next }
      !body { asked[++count] = $0; next }
      { n = split($1, names, ","); for (i = 1; i <= n; i++) held[names[i]] = held[names[i]] " " $2 }
      END {
        for (i = 1; i <= count; i++) {
          f = asked[i]
          if (f in held) { split(held[f], paths, " "); for (j in paths) if (!seen[paths[j]]++) print f, paths[j]; continue }
          print "the program asks for the face " f ", which no package the program'"'"'s list brings to an empty machine holds" \
            (absent == "" ? "" : " (of those it brings, these are not installed here, and their files were not read: " absent ")") >"/dev/stderr"
          bad = 1
        }
        exit bad
      }' || fail "the program's list does not bring the faces the program asks for (above)"
}

# "LIST PATH PACKAGE..." for each file outside the source and build folders that the build in BUILD used:
# the headers it compiled and the libraries it linked (LIST program for the program's objects, tests for
# the others' objects), and for the program besides, the tools that built it (each link on the way to
# one), the OpenGL header its configuration found, and the files it loads when it runs: Qt's Chinese
# texts and the faces it asks for, as its list brings them (program_faces; the cut lists in use). The
# packages are the file's owners by dpkg, found for all files in one pass, by the file's path without
# "..", and where usr is merged, by its other name too (the loader is /lib64's on one release, /usr/lib64's
# on the next).
used_files() {
  local build=$1 source_dir build_dir used lib path list tool
  [ -f "$build/build.ninja" ] || fail "no Ninja build folder given (got '$build')"
  source_dir=$(cd "$here/../.." && pwd)
  build_dir=$(cd "$build" && pwd)
  # A header is recorded by its path from the build folder where the compiler was given one (as ccache
  # gives it under a base_dir): made whole again, its ".." taken out.
  used=$(ninja -C "$build" -t deps | awk -v src="$source_dir/" -v bld="$build_dir/" '
    function whole(path,    parts, n, i, out, kept) {
      if (path !~ /^\//) path = bld path
      n = split(path, parts, "/"); kept = 0
      for (i = 2; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (kept) kept--; continue }
        out[++kept] = parts[i]
      }
      path = ""
      for (i = 1; i <= kept; i++) path = path "/" out[i]
      return path
    }
    /^[^ ]/ { sub(/: #deps.*/, ""); list = ($0 ~ /^src\//) ? "program" : "tests"; next }
    /^ +[^ ]/ { sub(/^ +/, ""); $0 = whole($0); if (index($0, src) != 1 && index($0, bld) != 1 && !seen[list, $0]++) print list, $0 }')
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
  # The tools: CMake, Ninja, the compiler, pkg-config, and Qt's code generators.
  local tools=()
  mapfile -t tools < <({
    awk -F= '/^(CMAKE_COMMAND|CMAKE_MAKE_PROGRAM|CMAKE_CXX_COMPILER|PKG_CONFIG_EXECUTABLE):/ { print $2 }' "$build/CMakeCache.txt"
    find "$build/src" -name AutogenInfo.json -exec grep -ho '"QT_[A-Z]*_EXECUTABLE" : "/[^"]*"' {} + | awk -F'"' '{ print $4 }'
    ninja -C "$build" -t commands quillmere | grep -o '/[^ ]*/rcc ' || true
  } | sort -u)
  # The links of update-alternatives (/usr/bin/c++ to /etc/alternatives/c++) belong to no package.
  for tool in "${tools[@]}"; do
    path=${tool% }
    while :; do
      lib=
      if [ -L "$path" ]; then lib=$(readlink "$path"); fi
      case "$path $lib" in /etc/alternatives/*|*" /etc/alternatives/"*) ;; *) used+=$'\n'"program $path" ;; esac
      [ -n "$lib" ] || break
      case "$lib" in /*) path=$lib ;; *) path=${path%/*}/$lib ;; esac
    done
  done
  # The header the configuration's search for OpenGL found, which Qt's GUI module asks for.
  path=$(awk -F= '/^OPENGL_INCLUDE_DIR:PATH=\// { print $2 }' "$build/CMakeCache.txt")
  if [ -n "$path" ]; then used+=$'\n'"program $path/GL/gl.h"; fi
  # What the program loads: Qt's own texts in Chinese, and the faces it asks for.
  used+=$'\n'"program $(qtpaths6 --query QT_INSTALL_TRANSLATIONS)/qtbase_zh_CN.qm"
  local faces
  faces=$(program_faces) || exit 1
  used+=$'\n'$(awk '{ print "program", $NF }' <<<"$faces")
  used=$(sort -u <<<"$used")
  # One realpath over every path, one dpkg-query over every name, joined in one pass.
  local resolved owners
  resolved=$(awk '{ print $2 }' <<<"$used" | xargs -d '\n' realpath -sm --)
  owners=$(awk '{ print } /^\/usr\/(lib|lib64|bin|sbin)\// { print substr($0, 5) } /^\/(lib|lib64|bin|sbin)\// { print "/usr" $0 }' <<<"$resolved" |
    sort -u | xargs -d '\n' dpkg-query -S 2>/dev/null || true)
  awk -v OFS=' ' '
    FILENAME == ARGV[1] { if ($0 ~ /^diversion/) next
                          i = index($0, ": /"); pkgs = substr($0, 1, i - 1); path = substr($0, i + 2)
                          gsub(/:[a-z0-9]+/, "", pkgs); gsub(/,/, " ", pkgs); owner[path] = owner[path] " " pkgs; next }
    FILENAME == ARGV[2] { resolved[FNR] = $0; next }
    {
      n = resolved[FNR]; other = (n ~ /^\/usr\//) ? substr(n, 5) : "/usr" n
      print $1, $2 owner[n] owner[other]
    }' <(printf '%s\n' "$owners") <(printf '%s\n' "$resolved") <(printf '%s\n' "$used")
}

# The stand-ins' state in the folder DIR, where nothing was asked yet: x-session-manager and
# x-window-manager chosen by their priorities (gnome-session, metacity).
fake_state() {
  export FAKE_STATE=$1
  if [ ! -d "$1" ]; then mkdir -p "$1"; fi
  : >"$1/calls"
  printf '%s\n' 'x-session-manager auto /usr/bin/gnome-session' 'x-window-manager auto /usr/bin/metacity' >"$1/alternatives"
}

# Stand-ins on PATH for apt-get, apt-cache, sudo, update-alternatives, id, runuser and im-config, over
# this machine's dpkg; what they were asked is written to $FAKE_STATE/calls, beside their other state
# (the work folder, or the one fake_state names). apt installs a package that makes itself
# x-window-manager in place of the machine's choice, as openbox does. FAKE_PLAN says what apt's plan is:
# "installs", "removes" (fuse), "unknown until update" (lists that do not know the package yet).
# FAKE_FETCH "stale" has the first download fail as with lists naming versions gone from the archive.
make_stand_ins() {
  fake_state "$work"
  mkdir -p "$work/bin"
  cat >"$work/bin/apt-get" <<'SHIM'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_STATE/calls"
case " $* " in
  *" update "*) : >"$FAKE_STATE/updated" ;;
  *" -s "*)
    case "${FAKE_PLAN:-installs}" in
      removes) echo "Remv fuse [2.9.9-6+b1]"; echo "Inst fuse3 (3.14.0-4 Debian:12/stable [amd64])" ;;
      unknown) if [ ! -e "$FAKE_STATE/updated" ]; then for package do :; done; echo "E: Unable to locate package $package"; exit 100; fi
               echo "Inst openbox (3.6.1-10 Debian:12/stable [amd64])" ;;
      *) echo "Inst openbox (3.6.1-10 Debian:12/stable [amd64])" ;;
    esac ;;
  *" -d "*) if [ "${FAKE_FETCH:-}" = stale ] && [ ! -e "$FAKE_STATE/updated" ]; then echo "E: Failed to fetch openbox: 404 Not Found"; exit 100; fi ;;
  *" install "*)
    new=
    while read -r name mode value; do
      if [ "$name" = x-window-manager ]; then mode=auto value=/usr/bin/openbox; fi
      new="$new$name $mode $value
"
    done <"$FAKE_STATE/alternatives"
    printf '%s' "$new" >"$FAKE_STATE/alternatives" ;;
esac
SHIM
  printf '#!/bin/sh\nprintf "Package: fuse3\\nProvides: fuse (= 3.14.0-4)\\nBreaks: fuse\\n\\n"\n' >"$work/bin/apt-cache"
  cat >"$work/bin/update-alternatives" <<'SHIM'
#!/bin/sh
new=
while read -r name mode value; do
  case "$1" in
    --get-selections) echo "$name $mode $value" ;;
    --query) if [ "$name" = "$2" ]; then echo "Name: $name"; echo "Value: $value"; fi ;;
    --set) if [ "$name" = "$2" ]; then mode=manual value=$3; fi
           new="$new$name $mode $value
" ;;
  esac
done <"$FAKE_STATE/alternatives"
if [ "$1" = --set ]; then printf '%s' "$new" >"$FAKE_STATE/alternatives"; fi
SHIM
  cat >"$work/bin/sudo" <<'SHIM'
#!/bin/sh
echo "sudo $*" >>"$FAKE_STATE/calls"
if [ -n "${FAKE_SUDO_FAILS:-}" ]; then echo "sudo: 3 incorrect password attempts" >&2; exit 1; fi
if [ "$1" = -v ]; then exit 0; fi
exec "$@"
SHIM
  # FAKE_UID is the user the scripts take themselves for.
  cat >"$work/bin/id" <<'SHIM'
#!/bin/sh
if [ "$1" = -u ] && [ -n "${FAKE_UID:-}" ]; then echo "$FAKE_UID"; else exec /usr/bin/id "$@"; fi
SHIM
  cat >"$work/bin/runuser" <<'SHIM'
#!/bin/sh
[ "$1" = -u ] && [ "$3" = -- ] || { echo "runuser: unexpected $*" >&2; exit 1; }
user=$2; shift 3
FAKE_AS_USER=$user exec "$@"
SHIM
  # im-config's modes (the system's, the user's): for nobody in their home (FAKE_NOBODY_HOME), fcitx5
  # when first asked, ibus after.
  cat >"$work/bin/im-config" <<'SHIM'
#!/bin/sh
echo "im-config $* as ${FAKE_AS_USER:-root} home $HOME" >>"$FAKE_STATE/calls"
if [ "${FAKE_AS_USER:-}" = nobody ] && [ "$HOME" = "${FAKE_NOBODY_HOME:-}" ]; then
  asked=0
  while read -r line; do case "$line" in "im-config "*" as nobody "*) asked=$((asked + 1)) ;; esac; done <"$FAKE_STATE/calls"
  if [ "$asked" -gt 1 ]; then printf 'auto\nibus\n'; else printf 'auto\nfcitx5\n'; fi
else
  printf 'none\nmissing\n'
fi
SHIM
  chmod +x "$work/bin/"*
}

case "${1:-}" in
  lists-cut)
    # apt's plan for a made-up machine weighs every package of the lists (some 60,000) for each package it
    # installs: seconds of work, each time. The other tests plan over the lists cut to the packages their
    # plans can reach: every version of each package the lists and the made-up machines name, and of each
    # package those depend on, through every alternative and every package that provides a name. The cut
    # lists are made once for this machine's lists and these scripts; apt's plans on an empty machine from
    # them must be its plans from the whole lists, which also give what each list brings there. Steps that
    # wait for nothing else run side by side.
    find_cut_lists
    if [ -e "$cut/done" ]; then echo "PASS: $1 (made before for these lists and scripts)"; exit 0; fi
    if [ -e "$cut_root" ]; then rm -rf -- "$cut_root"; fi
    mkdir -p -- "$cut/lists" "$cut/plans" "$work/whole" "$work/archives/partial"
    shopt -s nullglob
    releases=("$apt_lists"*Release*)
    indexes=("$apt_lists"*_Packages "$apt_lists"*_Packages.*)
    shopt -u nullglob
    ((${#indexes[@]})) || fail "apt has no package lists in $apt_lists (run apt-get update)"
    steps=()
    # The whole lists as plain text: apt reads an entry of a compressed list by reading the list up to it.
    for index in "${indexes[@]}"; do
      name=${index##*/}
      for suffix in gz xz lz4 bz2 zst lzma; do name=${name%."$suffix"}; done
      /usr/lib/apt/apt-helper cat-file "$index" >"$work/whole/$name" &
      steps+=($!)
    done
    if ((${#releases[@]})); then cp -- "${releases[@]}" "$work/whole/" & steps+=($!); fi
    "$scripts/deps.sh" --list program >"$work/program" &
    steps+=($!)
    "$scripts/deps.sh" --list tests >"$work/tests" &
    steps+=($!)
    wait_for "${steps[@]}"
    mapfile -t packages <"$work/program"
    program=${packages[*]}
    mapfile -t packages <"$work/tests"
    tests=${packages[*]}
    desktop=${desktop_packages[*]}
    conflicting=${conflicting_packages[*]}
    # The whole lists' cache first, which the plans and the look at what they reach then read at once.
    : >"$work/empty-status"
    apt_reads "$work/whole" "$work/whole-sources.bin" "$work/whole-packages.bin"
    apt-cache -q -o Dir::State::status="$work/empty-status" gencaches >/dev/null || fail "apt cannot read its package lists"
    whole_plans=()
    for what in program tests desktop conflicting; do
      # shellcheck disable=SC2086
      plan_on_empty_machine ${!what} >"$cut/plans/whole-$what" &
      whole_plans+=($!)
    done
    # shellcheck disable=SC2086
    apt-cache -o Dir::State::status="$work/empty-status" depends --recurse --no-recommends --no-suggests --no-enhances \
      --no-conflicts --no-breaks --no-replaces $program $tests $desktop $conflicting "${conflicting_with[@]}" |
      awk '/^[^ <]/' >"$work/reached" || fail "apt cannot say what the lists' packages depend on"
    # Each list keeps its release files and its own entries for the packages reached, as they are.
    steps=()
    for index in "$work/whole/"*_Packages; do
      awk -v reached="$work/reached" '
        BEGIN { while ((getline name < reached) > 0) keep[name] = 1; RS = ""; ORS = "\n\n" }
        { name = $0; sub(/^Package: /, "", name); sub(/\n.*/, "", name); if (name in keep) print }
      ' "$index" >"$cut/lists/${index##*/}" &
      steps+=($!)
    done
    if ((${#releases[@]})); then cp -- "${releases[@]}" "$cut/lists/" & steps+=($!); fi
    wait_for "${steps[@]}"
    apt_reads "$cut/lists" "$cut/srcpkgcache.bin"
    apt-cache -q -o Dir::State::status="$work/empty-status" gencaches >/dev/null || fail "apt cannot read the cut lists"
    steps=()
    for what in program tests desktop conflicting; do
      # shellcheck disable=SC2086
      plan_on_empty_machine ${!what} >"$cut/plans/cut-$what" &
      steps+=($!)
    done
    wait_for "${steps[@]}"
    make_machine "$cut/desktop" "$cut/plans/cut-desktop" &
    steps=($!)
    make_machine "$cut/conflicting" "$cut/plans/cut-conflicting" &
    steps+=($!)
    wait_for "${whole_plans[@]}" "${steps[@]}"
    awk '
      FNR == 1 { what = FILENAME; sub(/^.*\/(whole|cut)-/, "", what); side = (FILENAME ~ /\/whole-[^\/]*$/) ? "whole" : "cut" }
      { has[what, side, $0] = 1; names[what, $0] = 1 }
      END {
        for (k in names) {
          split(k, p, SUBSEP)
          if (has[p[1], "whole", p[2]] != has[p[1], "cut", p[2]]) {
            print "  the " p[1] " packages: " p[2] ", only from the " (has[p[1], "whole", p[2]] ? "whole" : "cut") " lists"; bad = 1
          }
        }
        exit bad
      }' "$cut/plans/"* | sort >&2 || fail "on an empty machine, apt plans differently from the cut lists than from the whole lists (above)"
    : >"$cut/done"
    ;;
  desktop-keeps-everything)
    what=${2:-}
    case "$what" in program|tests) ;; *) fail "desktop-keeps-everything takes program or tests (got '$what')" ;; esac
    use_cut_lists
    out=$("$scripts/deps.sh" --admindir "$cut/desktop" "$what" 2>&1) ||
      fail "scripts/deps.sh $what on a desktop with ${desktop_packages[*]}: $out"
    grep -q '^Would install: ' <<<"$out" || fail "scripts/deps.sh $what planned nothing: $out"
    # apt's own plan for the list removes nothing either.
    # shellcheck disable=SC2046
    plan=$(apt-get -s -q -o Dir::State::status="$cut/desktop/status" install --no-install-recommends \
      $("$scripts/deps.sh" --list "$what") 2>&1) || fail "apt cannot plan the $what list on the desktop: $plan"
    ! grep '^Remv ' <<<"$plan" || fail "apt's plan for the $what list removes the desktop's packages above"
    ;;
  conflict-refused)
    use_cut_lists
    # Which of the pairs conflict is apt's answer for the release at hand (Debian 12's x11-utils breaks
    # luit and its fuse3 breaks fuse; Debian 13's do neither): its own plan for the machine.
    plan=$(apt-get -s -q -o Dir::State::status="$cut/conflicting/status" install --no-install-recommends \
      "${conflicting_with[@]}" 2>&1) || fail "apt cannot plan ${conflicting_with[*]} on the conflicting machine: $plan"
    removed=$(awk '/^Remv /{ print $2 }' <<<"$plan")
    grep -qx fcitx-rime <<<"$removed" || fail "apt's plan keeps fcitx 4's Rime beside fcitx5-rime: $plan"
    if out=$("$scripts/apt_install.sh" --admindir "$cut/conflicting" "${conflicting_with[@]}" 2>&1); then
      fail "installing ${conflicting_with[*]} over ${conflicting_packages[*]} was not refused: $out"
    fi
    while IFS='|' read -r package with advice; do
      if grep -qx "$package" <<<"$removed"; then
        grep -q "$package would be removed: it conflicts with $with\$" <<<"$out" ||
          fail "the refusal does not say that $package conflicts with $with; it says: $out"
        grep -q "$advice" <<<"$out" || fail "the refusal does not advise: $advice; it says: $out"
      else
        ! grep -q -e "^  $package would be removed" -e "$advice" <<<"$out" ||
          fail "the refusal speaks of $package, which apt keeps beside $with: $out"
      fi
    done <<'EOF'
fuse|fuse3|sudo apt-get install fuse3
fcitx-rime|fcitx5-rime|the test set-up does not serve it
luit|x11-utils|sudo apt-get remove luit
EOF
    grep -q 'Nothing was changed' <<<"$out" || fail "the refusal does not say nothing was changed: $out"
    ;;
  provided-counts-present)
    # The desktop holds fuse3, which provides fuse, and not fuse itself.
    use_cut_lists
    held=$(dpkg-query --admindir="$cut/desktop" -W -f='${db:Status-Abbrev}${Package}: ${Provides}\n' fuse3 fuse 2>/dev/null || true)
    grep -Eq '^ii fuse3: (.*, )?fuse( |,|$)' <<<"$held" && ! grep -q '^ii fuse:' <<<"$held" ||
      fail "the desktop does not hold fuse3, providing fuse, without fuse itself: $held"
    out=$("$scripts/apt_install.sh" --admindir "$cut/desktop" fuse 2>&1) || fail "asking for fuse beside fuse3 failed: $out"
    [ "$out" = "Nothing to install." ] || fail "fuse, provided by fuse3, was taken as missing: $out"
    ;;
  program-list-apart)
    program=$("$scripts/deps.sh" --list program)
    tests=$("$scripts/deps.sh" --list tests)
    only_program=$(grep -vxF -f <(printf '%s\n' "$tests") <<<"$program" || true)
    [ -z "$only_program" ] || fail "${only_program//$'\n'/, } in the program's list but not the tests'"
    # Each package of the program's list holds a file the program's build used or the program loads; one
    # that holds nothing but its documentation (a transitional package) stands for what it depends on.
    use_cut_lists
    used=$(used_files "${2:-}")
    # What dpkg lists as each package's files, read where dpkg keeps it (NAME.list or NAME:ARCH.list).
    lists=()
    shopt -s nullglob
    while read -r p; do
      if [ -e "/var/lib/dpkg/info/$p.list" ]; then lists+=("/var/lib/dpkg/info/$p.list"); fi
      lists+=(/var/lib/dpkg/info/"$p":*.list)
    done <<<"$program"
    shopt -u nullglob
    # shellcheck disable=SC2086
    # Read in apt's own words ("Depends:"), which a Chinese desktop's language would translate.
    depends=$(LANGUAGE= LC_ALL=C.UTF-8 apt-cache depends --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces --no-enhances $program)
    awk '
      FILENAME == ARGV[1] { for (j = 3; j <= NF; j++) if ($1 == "program") holds_used[$j] = 1; next }
      FILENAME == ARGV[2] { if ($0 !~ /^ /) pkg = $0; else if ($0 ~ /^ +\|?Depends: /) { d = $0; sub(/^ +\|?Depends: /, "", d); dep[pkg] = dep[pkg] " " d }; next }
      FILENAME == ARGV[3] { order[++count] = $0; next }
      { p = FILENAME; sub(/^.*\//, "", p); sub(/(:[a-z0-9]+)?\.list$/, "", p)
        if ($0 ~ /^\/(usr|etc)\/./ && $0 !~ /^\/usr\/share\/(doc|lintian|bug)(\/|$)/ && $0 !~ /^\/usr\/share$/) holds_more[p] = 1 }
      END {
        for (i = 1; i <= count; i++) {
          p = order[i]; ok = (p in holds_used)
          if (!(p in holds_more)) { k = split(dep[p], ds, " "); for (j = 1; j <= k; j++) if (ds[j] in holds_used) ok = 1 }
          if (!ok) { print "the program'"'"'s list holds " p ", which holds nothing the program builds or runs with"; bad = 1 }
        }
        exit bad
      }' <(printf '%s\n' "$used") <(printf '%s\n' "$depends") <(printf '%s\n' "$program") "${lists[@]}" ||
      fail "the start command would install a package the program does not use (see above)"
    ;;
  packages-hold-what-the-build-uses)
    # Every header the build compiled and every library it linked that is not the project's own belongs
    # to a package the lists bring on an empty machine: the program's objects to the program's list, the
    # tests' and benchmarks' to the tests' list, as apt plans each list on the whole lists.
    use_cut_lists
    used=$(used_files "${2:-}")
    for what in program tests; do
      awk -v what="$what" '
        FILENAME == ARGV[1] { sub(/_.*/, ""); is_brought[$0] = 1; next }
        $1 != what { next }
        NF < 3 { print "the build uses " $2 ", which no installed package holds"; bad = 1; next }
        { ok = 0; for (i = 3; i <= NF; i++) if ($i in is_brought) ok = 1
          if (!ok) { print "the build'"'"'s " what " uses " $2 ", from", $3, "which the " what " list does not bring"; bad = 1 } }
        END { exit bad }' "$cut/plans/whole-$what" - <<<"$used" || fail "the $what list does not bring what the build uses (see above)"
    done
    ;;
  present-calls-no-apt)
    make_stand_ins
    # dpkg is always installed; fuse counts as present where fuse3, which provides it, is installed.
    present=(dpkg)
    if dpkg-query -W -f='${db:Status-Abbrev}' fuse3 2>/dev/null | grep -q '^ii'; then present+=(fuse); fi
    out=$(PATH="$work/bin:$PATH" "$scripts/apt_install.sh" "${present[@]}" 2>&1) || fail "installing ${present[*]}, present, failed: $out"
    ! grep -q . "$work/calls" || fail "with ${present[*]} present, the install called: $(cat "$work/calls")"
    ;;
  changed-alternative-kept)
    make_stand_ins
    out=$(PATH="$work/bin:$PATH" "$scripts/apt_install.sh" quillmere-test-absent-package 2>&1) || fail "the install failed: $out"
    grep -q ' install -y .*--no-remove' "$work/calls" || fail "apt-get install was not called with --no-remove: $(cat "$work/calls")"
    grep -qx 'x-window-manager manual /usr/bin/metacity' "$work/alternatives" ||
      fail "x-window-manager, made openbox by the install, was not set back to metacity: $(cat "$work/alternatives"); $out"
    grep -qx 'x-session-manager auto /usr/bin/gnome-session' "$work/alternatives" ||
      fail "x-session-manager, which the install left alone, was changed: $(cat "$work/alternatives")"
    grep -q 'Kept /usr/bin/metacity as x-window-manager, which the install had made /usr/bin/openbox' <<<"$out" ||
      fail "the install did not say it kept metacity: $out"
    ;;
  decided-before-changing)
    make_stand_ins
    # Each case, run beside the others with a state of its own: apt's plan, the first download, whether
    # sudo fails, and the calls made, in order, as "sudo -v", "plan", "update", "fetch" (download only)
    # and "install"; then whether it succeeds and what it says first.
    runs=()
    while IFS='|' read -r plan fetch sudo_fails expected_calls expected_status said; do
      (
        fake_state "$work/case-${#runs[@]}"
        status=0
        out=$(FAKE_PLAN=$plan FAKE_FETCH=$fetch FAKE_SUDO_FAILS=$sudo_fails FAKE_UID=1000 PATH="$work/bin:$PATH" \
          "$scripts/apt_install.sh" quillmere-test-absent-package 2>&1) || status=$?
        calls=$(awk '
          function said(call) { calls = calls separator call; separator = "," }
          / -v$/ { said("sudo -v"); next }
          /^apt-get .* update/ { said("update"); next }
          /^apt-get .* -s .*install / { said("plan"); next }
          /^apt-get .* install .* -d / { said("fetch"); next }
          /^apt-get .* install / { said("install"); next }
          END { print calls }' "$FAKE_STATE/calls")
        case_name="a plan that $plan, a download $fetch, sudo failing '$sudo_fails'"
        [ "$calls" = "$expected_calls" ] || fail "$case_name: the calls were $calls, not $expected_calls: $(cat "$FAKE_STATE/calls"); $out"
        if [ "$expected_status" = fails ]; then ((status)) || fail "$case_name: the install did not fail: $out"
        else ((!status)) || fail "$case_name: the install failed: $out"; fi
        grep -q -- "$said" <<<"$out" || fail "$case_name: it does not say '$said': $out"
        if [ -n "$sudo_fails" ]; then ! grep -q 'trying again' <<<"$out" || fail "a failed sudo was tried again: $out"; fi
      ) &
      runs+=($!)
    done <<'EOF'
installs|fresh||plan,sudo -v,fetch,install|succeeds|^Installing: quillmere-test-absent-package
removes|fresh||plan|fails|^Stopped: installing quillmere-test-absent-package would remove
unknown|fresh||plan,sudo -v,update,plan,fetch,install|succeeds|^Installing: quillmere-test-absent-package
installs|stale||plan,sudo -v,fetch,update,plan,fetch,install|succeeds|^Installing: quillmere-test-absent-package
installs|fresh|yes|plan,sudo -v|fails|^sudo failed
EOF
    wait_for "${runs[@]}"
    ;;
  input-method-read-as-user)
    make_stand_ins
    # A package the machine lacks, so that deps.sh goes through an install (stood in for); root, under sudo
    # by nobody, whose home is what passwd says.
    IFS=: read -r _ _ _ _ _ FAKE_NOBODY_HOME _ < <(getent passwd nobody) || fail "passwd has no user nobody"
    export FAKE_NOBODY_HOME
    out=$(SUDO_USER=nobody FAKE_UID=0 PATH="$work/bin:$PATH" "$scripts/deps.sh" tests 2>&1) || fail "scripts/deps.sh tests failed: $out"
    grep -q 'changed the input method im-config starts by itself in a new' <<<"$out" && grep -q 'from fcitx5 to ibus' <<<"$out" ||
      fail "the input method the user who ran sudo had (fcitx5, ibus after the install) was not read as that user: $(grep im-config "$work/calls"); $out"
    ;;
  run-as-user-under-sudo)
    if ((EUID != 0)); then echo "SKIP: the case takes on another user, which needs root"; exit 77; fi
    IFS=: read -r _ _ user_id group_id _ user_home _ < <(getent passwd nobody) || fail "passwd has no user nobody"
    # A clone of nobody's, made in a folder of the test's own in the temporary folder (which nobody can
    # reach, where the build folder may not be): run.sh and test.sh as they are, their scripts/deps.sh,
    # scripts/build.sh (which makes build/quillmere) and ctest stood in for, each writing what ran, as
    # whom, with which home, runtime folder and sudo's user.
    # shellcheck source=../support/own_folder.sh
    . "$here/../support/own_folder.sh"
    own=$(own_folder $$) || fail "no folder of the test's own could be made in ${TMPDIR:-/tmp}"
    trap 'rm -rf -- "$work" "$own"' EXIT
    clone=$own/clone
    mkdir -p "$clone/scripts" "$own/bin" "$own/root-runtime" "$own/user-runtime"
    cp -- "$here/../../run.sh" "$here/../../test.sh" "$clone/"
    cp -- "$scripts/as_sudo_user.sh" "$clone/scripts/"
    cat >"$own/record" <<'SHIM'
#!/bin/sh
echo "$1|$(id -u)|$HOME|${XDG_RUNTIME_DIR-none}|${SUDO_USER-none}" >>"${0%/*}/calls"
SHIM
    cat >"$clone/scripts/deps.sh" <<SHIM
#!/bin/sh
exec "$own/record" "deps.sh \$1"
SHIM
    cat >"$clone/scripts/build.sh" <<SHIM
#!/bin/sh
"$own/record" "build.sh \$1" && cd "\${0%/*}/.." && mkdir -p build &&
  printf '#!/bin/sh\nexec "%s" quillmere\n' "$own/record" >build/quillmere && chmod +x build/quillmere
SHIM
    printf '#!/bin/sh\nexec "%s" ctest\n' "$own/record" >"$own/bin/ctest"
    chmod 755 "$own/record" "$own/bin/ctest" "$clone/scripts/"*.sh "$clone/"*.sh
    : >"$own/calls"
    chmod 666 "$own/calls"
    chmod 711 "$own"
    chown -R "$user_id:$group_id" "$clone" "$own/user-runtime"
    # runuser is in /usr/sbin, which root's PATH lacks in a shell su opened without -.
    "$(PATH=$PATH:/usr/sbin:/sbin command -v runuser)" -u nobody -- test -x "$clone/run.sh" ||
      fail "nobody cannot reach the temporary folder ${TMPDIR:-/tmp}, where the test's clone is: give the suite one open to others"
    # Started through sudo by nobody from their desktop: run.sh with nobody's runtime folder, test.sh
    # with one of root's (a root shell's), which is not passed on.
    for command in run.sh test.sh; do
      runtime=$own/user-runtime
      if [ "$command" = test.sh ]; then runtime=$own/root-runtime; fi
      out=$(env SUDO_USER=nobody SUDO_UID="$user_id" SUDO_GID="$group_id" SUDO_COMMAND="$clone/$command" DISPLAY=:0 \
        XDG_RUNTIME_DIR="$runtime" PATH="$own/bin:$PATH" "$clone/$command" 2>&1) || fail "$command under sudo failed: $out"
    done
    user_runtime=none
    if [ -d "/run/user/$user_id" ] && [ "$(stat -c %u "/run/user/$user_id")" = "$user_id" ]; then user_runtime=/run/user/$user_id; fi
    expected="deps.sh program|0
build.sh program|$user_id|$user_home|$own/user-runtime|none
quillmere|$user_id|$user_home|$own/user-runtime|none
deps.sh tests|0
build.sh tests|$user_id|$user_home|$user_runtime|none
ctest|$user_id|$user_home|$user_runtime|none"
    # apt's part is judged by whom it ran as alone.
    calls=$(awk -F'|' '/^deps\.sh/ { print $1 "|" $2; next } { print }' "$own/calls")
    [ "$calls" = "$expected" ] || fail "under sudo by nobody (uid $user_id), what ran as whom (what|uid|home|runtime folder|sudo's user) was
$calls
not
$expected"
    ;;
  skips-counted)
    # A clone's test.sh, its install and build stood in for, over a build folder of ctest's tests alone:
    # each run has the tests of one line below, by name ("skipped" ends with the skip's code, "failed"
    # prints a ctest report of its own with a skipped test listed, as TestSuite.ASkipCountsOnlyByItsExitCode
    # prints where it fails), and the count test.sh's last line should give.
    clone=$work/clone
    mkdir -p "$clone/scripts"
    cp -- "$here/../../test.sh" "$clone/"
    cp -- "$scripts/as_sudo_user.sh" "$clone/scripts/"
    printf '#!/bin/sh\nexit 0\n' >"$clone/scripts/deps.sh"
    cp -- "$clone/scripts/deps.sh" "$clone/scripts/build.sh"
    chmod 755 "$clone/"*.sh "$clone/scripts/"*.sh
    printf '%s\n' '50% tests passed, 1 tests failed out of 2' '' 'The following tests did not run:' \
      "$(printf '\t  1 - Inner.Skipped (Skipped)')" '' >"$work/inner-report"
    root_note=""
    if ((EUID != 0)); then root_note="; those that need root run when ./test.sh runs as root"; fi
    while IFS='|' read -r tests expected; do
      rm -rf -- "$clone/build"
      mkdir -p "$clone/build"
      for test in $tests; do
        case "$test" in
          passed*) echo "add_test($test /bin/sh -c \"exit 0\")" ;;
          skipped*) echo "add_test($test /bin/sh -c \"exit 77\")"
            echo "set_tests_properties($test PROPERTIES SKIP_RETURN_CODE 77)" ;;
          failed*) echo "add_test($test /bin/sh -c \"cat '$work/inner-report'; exit 1\")" ;;
        esac
      done >"$clone/build/CTestTestfile.cmake"
      out=$("$clone/test.sh" 2>&1) && status=0 || status=$?
      last=$(tail -n 1 <<<"$out")
      case_name="a run of $tests"
      if [[ "$tests" == *failed* ]]; then ((status)) || fail "$case_name ended with 0: $out"; else ((!status)) || fail "$case_name failed: $out"; fi
      grep -qF 'Inner.Skipped (Skipped)' <<<"$out" || [[ "$tests" != *failed* ]] || fail "$case_name: the failed test's report was not shown: $out"
      case "$expected" in
        0) ! grep -q 'skipped' <<<"$last" || fail "$case_name, none skipped, ended with: $last" ;;
        1) [[ "$last" == "1 test skipped, listed above"*"$root_note"* ]] || fail "$case_name did not end with 1 test skipped$root_note: $out" ;;
        *) [[ "$last" == "$expected tests skipped, listed above"*"$root_note"* ]] || fail "$case_name did not end with $expected tests skipped$root_note: $out" ;;
      esac
      if ((EUID == 0)); then ! grep -q 'need root' <<<"$last" || fail "$case_name as root says some need root: $last"; fi
    done <<'RUNS'
passed1 passed2|0
passed1 skipped1|1
skipped1 passed1 failed1 skipped2|2
RUNS
    ;;
  *) fail "unknown case '${1:-}'" ;;
esac
echo "PASS: $1"
