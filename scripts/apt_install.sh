#!/usr/bin/env bash
# Installs the Debian packages named that are missing, and never removes, replaces or downgrades one.
#
#   scripts/apt_install.sh [--admindir DIR] [--simulate] PACKAGE...
#
# A package counts as present when it is installed or when an installed package provides it (fuse3
# provides fuse). Where everything is present, apt-get is not called. Otherwise the decision comes first:
# apt's plan, made from the package lists already on the machine, and if it would remove a package the
# script stops there, naming the packages that conflict and what can be done, before it asks sudo for
# anything or updates a list. The lists are updated only where they cannot serve the install (none yet,
# a package they do not know, or a package they name that can no longer be downloaded), and the plan is
# made again after. apt itself is then told to refuse rather than remove (--no-remove). Installed
# packages may be upgraded where what is installed needs their newer version. An alternative
# (x-session-manager, x-window-manager, ...) the install changed is set back.
#
# --admindir DIR  reads the installed packages from DIR/status instead of the system's (dpkg's admin
#                 folder), for checking the plan against another machine's packages; implies --simulate.
# --simulate      shows what would be installed and fails where something would be removed; changes nothing.
set -euo pipefail

admindir=/var/lib/dpkg
simulate=0
while (($#)); do
  case "$1" in
    --admindir) admindir=$2; simulate=1; shift 2 ;;
    --simulate) simulate=1; shift ;;
    --) shift; break ;;
    -*) echo "apt_install.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
wanted=("$@")

dpkg_query=(dpkg-query "--admindir=$admindir")
apt_state=(-o "Dir::State::status=$admindir/status")

# Every installed package, and every name an installed package provides, one a line. A status file that
# cannot be read stops the script: nothing is taken as missing for want of reading it.
status_lines=$("${dpkg_query[@]}" -W -f='${db:Status-Abbrev}|${Package}|${Provides}\n')
mapfile -t present < <(awk -F'|' '$1 ~ /^[ih]i/ {
    print $2
    n = split($3, provided, ",")
    for (i = 1; i <= n; i++) { name = provided[i]; sub(/^ +/, "", name); sub(/[ (].*$/, "", name); if (name != "") print name }
  }' <<<"$status_lines" | sort -u)
declare -A is_present=()
for p in "${present[@]}"; do is_present[$p]=1; done
missing=()
for p in "${wanted[@]}"; do
  if [ -z "${is_present[$p]:-}" ]; then missing+=("$p"); fi
done

if ((${#missing[@]} == 0)); then
  if ((simulate)); then echo "Nothing to install."; fi
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
install_options=(--no-install-recommends)

# apt's plan from the lists at hand, without --no-remove, so that what it would remove is seen and named.
plan=
make_plan() { plan=$(apt-get "${apt_state[@]}" -s -q install "${install_options[@]}" "${missing[@]}" 2>&1); }

# Where the plan removes a package: says which installed package conflicts with which package to be
# installed, from one look at both sides' Conflicts, Breaks and Provides, with what the user can do, and
# stops.
refuse_removals() {
  local removed installed
  removed=$(awk '/^Remv /{ print $2 }' <<<"$plan")
  [ -n "$removed" ] || return 0
  # The plan's versions ("Inst libstdc++6 [old] (new ...)"): the package fields apt would install.
  installed=$(awk '/^Inst /{ v = ($3 ~ /^\[/) ? $4 : $3; sub(/^\(/, "", v); print $2 "=" v }' <<<"$plan")
  echo "Stopped: installing ${missing[*]} would remove packages this machine has. Nothing was changed." >&2
  # shellcheck disable=SC2086
  {
    "${dpkg_query[@]}" -W -f='removed\t${Package}\t${Provides}\t${Conflicts}, ${Breaks}\n' $removed 2>/dev/null || true
    apt-cache "${apt_state[@]}" show $installed 2>/dev/null | awk '
      function flush() { if (name != "") print "installed\t" name "\t" provides "\t" against; name = provides = against = "" }
      /^Package: / { flush(); name = $2; next }
      /^Provides: / { sub(/^Provides: /, ""); provides = $0; next }
      /^(Conflicts|Breaks): / { sub(/^[A-Za-z]+: /, ""); against = against ", " $0; next }
      END { flush() }'
  } | awk -F'\t' '
    # The package names of a field: alternatives, versions and architectures left out.
    function names(list, into,   n, i, parts, name) {
      split("", into)
      n = split(list, parts, /[,|]/)
      for (i = 1; i <= n; i++) { name = parts[i]; sub(/^ +/, "", name); sub(/[ (:].*$/, "", name); if (name != "") into[name] = 1 }
    }
    $1 == "removed" {
      order[++count] = $2
      names($2 "," $3, set); for (n in set) removed_name[$2, n] = 1
      names($4, set); for (n in set) removed_against[$2] = removed_against[$2] " " n
      next
    }
    $1 == "installed" {
      names($2 "," $3, set); for (n in set) providers[n] = providers[n] " " $2
      names($4, set); for (n in set) installed_against[++pairs] = $2 SUBSEP n
    }
    END {
      for (k = 1; k <= count; k++) {
        r = order[k]; split("", culprit); list = ""
        for (j = 1; j <= pairs; j++) { split(installed_against[j], f, SUBSEP); if ((r, f[2]) in removed_name) culprit[f[1]] = 1 }
        n = split(removed_against[r], against, " ")
        for (j = 1; j <= n; j++) { m = split(providers[against[j]], by, " "); for (x = 1; x <= m; x++) culprit[by[x]] = 1 }
        for (i in culprit) list = list " " i
        if (list != "") print "  " r " would be removed: it conflicts with" list
        else print "  " r " would be removed"
      }
    }' >&2
  # What the user can do, for the cases a designer'"'"'s machine shows.
  local r fcitx4=0
  for r in $removed; do
    case "$r" in
      fuse)
        echo "  fuse is FUSE 2. The test tools mount through fuse3, which takes its place and serves FUSE 2" >&2
        echo "  programs too (it provides fuse and its fusermount). To move to it, run:  sudo apt-get install fuse3" >&2
        echo "  (apt lists what it would remove before it asks), then run this command again." >&2 ;;
      luit)
        echo "  luit (xterm's converter for legacy encodings) cannot stay beside this release's x11-utils, which" >&2
        echo "  the window tests need (xprop). xterm works without it in UTF-8 locales: remove it with" >&2
        echo "  sudo apt-get remove luit  and run this command again, or run the tests on another machine." >&2 ;;
      fcitx|fcitx-*) fcitx4=1 ;;
    esac
  done
  if ((fcitx4)); then
    echo "  This machine types through fcitx 4, whose packages cannot stay beside the fcitx5 ones the input-method" >&2
    echo "  tests use: the test set-up does not serve it. ./run.sh does; run the tests on another machine." >&2
  fi
  echo "Otherwise install the packages named above by hand in a form that fits this machine, or run the" >&2
  echo "command on a machine set aside for development." >&2
  exit 1
}

lists_updated=0
planned=1
make_plan || planned=0
if ((planned)); then refuse_removals; fi

if ((simulate)); then
  if ((!planned)); then
    echo "$plan" >&2
    echo "apt cannot install: ${missing[*]} (are its package lists there? run apt-get update)" >&2
    exit 1
  fi
  echo "Would install: $(awk '/^Inst /{ printf "%s%s", sep, $2; sep = " " }' <<<"$plan")"
  exit 0
fi

# Only apt runs as root. Asked once here, so that a password mistyped is said as such and not taken for
# another apt-get's lock.
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Installing ${missing[*]} needs root, and sudo is not installed: run this command as root." >&2
    exit 1
  fi
  if ! sudo -v; then
    echo "sudo failed, so nothing was installed: installing ${missing[*]} needs root through sudo." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi

# Another apt-get may be running (a fresh machine often runs one at boot): wait for its locks. The option
# covers dpkg's lock only; the package lists' lock, which update takes, is waited for by trying again
# while apt says it is held, for up to ten minutes as well.
wait_for_lock=(-o DPkg::Lock::Timeout=600)
update_lists() {
  local attempt errors
  echo "Updating apt's package lists"
  for attempt in $(seq 120); do
    # Its errors are read (in apt's untranslated words, which LANGUAGE would still translate) to tell a held
    # lock from any other failure.
    { errors=$(LANGUAGE= LC_ALL=C.UTF-8 "${sudo_cmd[@]}" apt-get "${wait_for_lock[@]}" update -q 2>&1 >&3 3>&-); } 3>&1 && {
      lists_updated=1
      return 0
    }
    echo "$errors" >&2
    if ! grep -q 'Could not get lock' <<<"$errors"; then echo "apt-get update failed." >&2; exit 1; fi
    if [ "$attempt" -eq 120 ]; then exit 1; fi
    echo "apt-get update waits for another apt-get, which holds its lock; trying again in 5 s"
    sleep 5
  done
}
plan_after_update() {
  update_lists
  make_plan || {
    echo "$plan" >&2
    echo "apt cannot install: ${missing[*]}" >&2
    exit 1
  }
  refuse_removals
}
if ((!planned)); then plan_after_update; fi

echo "Installing: ${missing[*]}"
# The packages are fetched first, changing nothing: where the lists name versions no longer to be had,
# they are updated and the plan made again before anything is installed.
fetch=("${sudo_cmd[@]}" apt-get "${wait_for_lock[@]}" install -y -q -d --no-remove "${install_options[@]}" "${missing[@]}")
if ! "${fetch[@]}"; then
  if ((lists_updated)); then exit 1; fi
  plan_after_update
  "${fetch[@]}"
fi

# A package installed may register itself for a command the desktop runs, with a priority above the one
# the desktop has (openbox as x-session-manager and x-window-manager): every alternative the install
# changed is set back to what it was.
alternatives_before=$(update-alternatives --get-selections 2>/dev/null || true)

status=0
"${sudo_cmd[@]}" apt-get "${wait_for_lock[@]}" install -y -q --no-remove "${install_options[@]}" "${missing[@]}" || status=$?

while read -r name _ value; do
  [ -n "$name" ] || continue
  now=$(update-alternatives --query "$name" 2>/dev/null | sed -n 's/^Value: //p')
  if [ -n "$now" ] && [ "$now" != "$value" ]; then
    "${sudo_cmd[@]}" update-alternatives --set "$name" "$value" >/dev/null
    echo "Kept $value as $name, which the install had made $now. It now stays as chosen;"
    echo "  update-alternatives --auto $name   hands it back to the packages' priorities."
  fi
done <<<"$alternatives_before"
exit "$status"
