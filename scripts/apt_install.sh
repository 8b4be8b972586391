#!/usr/bin/env bash
# Installs the Debian packages named that are missing, and never removes, replaces or downgrades one.
#
#   scripts/apt_install.sh [--admindir DIR] [--simulate] PACKAGE...
#
# A package counts as present when it is installed or when an installed package provides it (fuse3
# provides fuse). Before changing anything, apt's plan is simulated; if it would remove a package, the
# script stops, names the packages that conflict, and installs nothing. apt itself is then told to refuse
# rather than remove (--no-remove). Where everything is present, apt-get is not called. An alternative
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

sudo_cmd=()
if ((!simulate)) && [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Another apt-get may be running (a fresh machine often runs one at boot): wait for its locks. The option
# covers dpkg's lock only; the package lists' lock, which update takes, is waited for by trying again,
# for up to ten minutes as well.
wait_for_lock=(-o DPkg::Lock::Timeout=600)
install_options=(--no-install-recommends)

if ((!simulate)); then
  echo "Installing: ${missing[*]}"
  for attempt in $(seq 120); do
    "${sudo_cmd[@]}" apt-get "${wait_for_lock[@]}" update -q && break
    if [ "$attempt" -eq 120 ]; then exit 1; fi
    echo "apt-get update failed (another apt-get may hold its lock); trying again in 5 s"
    sleep 5
  done
fi

# apt's plan, without --no-remove, so that what it would remove is seen and named.
plan=$(apt-get "${apt_state[@]}" -s -q install "${install_options[@]}" "${missing[@]}" 2>&1) || {
  echo "$plan" >&2
  echo "apt cannot install: ${missing[*]}" >&2
  exit 1
}
mapfile -t removed < <(awk '/^Remv /{print $2}' <<<"$plan")
mapfile -t installed < <(awk '/^Inst /{print $2}' <<<"$plan")

if ((${#removed[@]})); then
  echo "Stopped: installing ${missing[*]} would remove packages this machine has. Nothing was changed." >&2
  for r in "${removed[@]}"; do
    # Who conflicts with whom: a package to be installed naming the removed one (or a name it provides)
    # in its Conflicts or Breaks, or the removed one naming a package to be installed.
    r_names=" $r $(apt-cache "${apt_state[@]}" show --no-all-versions "$r" 2>/dev/null |
      sed -n 's/^Provides: //p' | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | tr '\n' ' ') "
    culprits=()
    for i in "${installed[@]}"; do
      fields=$(apt-cache "${apt_state[@]}" show --no-all-versions "$i" 2>/dev/null |
        sed -n 's/^\(Conflicts\|Breaks\): //p' | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//')
      for f in $fields; do
        if [[ "$r_names" == *" $f "* ]]; then culprits+=("$i"); break; fi
      done
    done
    r_fields=$("${dpkg_query[@]}" -W -f='${Conflicts}, ${Breaks}\n' "$r" 2>/dev/null | tr ',|' '\n\n' |
      sed 's/^ *//; s/[ (].*//' || true)
    for f in $r_fields; do
      for i in "${installed[@]}"; do
        if [ "$f" = "$i" ]; then culprits+=("$i"); fi
      done
    done
    if ((${#culprits[@]})); then
      echo "  $r would be removed: it conflicts with $(printf '%s\n' "${culprits[@]}" | sort -u | tr '\n' ' ')" >&2
    else
      echo "  $r would be removed" >&2
    fi
  done
  echo "Install the packages named above by hand in a form that fits this machine (for FUSE 2 tools, with" >&2
  echo "fuse3 kept), or run the command on a machine set aside for development." >&2
  exit 1
fi

if ((simulate)); then
  echo "Would install: ${installed[*]}"
  exit 0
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
