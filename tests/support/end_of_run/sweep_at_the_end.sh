#!/bin/sh
# The end of a ctest run: clears, with SWEEP (sweep_test_folders), what test programs killed part-way
# left in the temporary folder the suite runs in. First SWEEP clears a leftover of the script's own: a
# folder of the suite's form whose maker has ended, made in a folder of the script's (where no sweep of
# another run reaches it), holding what killed runs leave that their user may not read or empty (an
# overlay's work folder of mode 000, a read-only folder), and folders nested deeper than a sweep with
# few descriptors reaches. Such a sweep must fail and leave the maker file, which is removed last, so
# that the next sweep takes the folder again and clears it all; a sweep that does either otherwise
# fails the test. As root, these sweeps run without the capabilities that pass over a folder's mode (as
# in a container that drops them), so that root too has to give back what it may not enter.
#   sweep_at_the_end.sh SWEEP
set -u
sweep=$1
if [ ! -x "$sweep" ]; then
  echo "$sweep is not built: build its target, sweep_test_folders, with the test programs" >&2
  exit 1
fi
own_folder_script="${0%/*}/../own_folder.sh"
. "$own_folder_script"
own=$(own_folder $$) || exit 1
trap 'chmod -R u+rwx "$own" 2>/dev/null; rm -rf "$own"' EXIT
left=$(TMPDIR="$own" sh -c '. "$1" && own_folder $$' sh "$own_folder_script") && [ -f "$left/.maker" ] ||
  { echo "no folder of an ended maker could be made in $own: own_folder.sh named no maker in it (this machine or boot not told)" >&2; exit 1; }
nest=$(printf 'n/%.0s' $(seq 64))
mkdir -p "$left/home-work/work" "$left/read-only" "$left/$nest" && : >"$left/home-work/work/#1" && : >"$left/read-only/file" &&
  chmod 000 "$left/home-work/work" && chmod 555 "$left/read-only" ||
  { echo "the folders a killed run leaves could not be made in $left" >&2; exit 1; }
as_a_user=""
if [ "$(id -u)" -eq 0 ]; then
  as_a_user="setpriv --inh-caps=-all --ambient-caps=-all --bounding-set=-dac_override,-dac_read_search"
fi

# shellcheck disable=SC2086,SC3045
out=$(ulimit -n 64 && TMPDIR="$own" exec $as_a_user "$sweep" 2>&1)
status=$?
if [ "$status" -eq 0 ] || [ ! -f "$left/.maker" ] || ! printf '%s\n' "$out" | grep -q "could not clear .*/${left##*/}: .*/n/n/"; then
  printf '%s\n' "$out"
  echo "$sweep with few descriptors did not fail on $left, naming its nested folders and leaving its maker file (exit code $status)" >&2
  exit 1
fi
# shellcheck disable=SC2086
out=$(TMPDIR="$own" $as_a_user "$sweep" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -e "$left" ] || ! printf '%s\n' "$out" | grep -qx "cleared .*/${left##*/}"; then
  printf '%s\n' "$out"
  echo "$sweep did not clear $left, the folder of an ended maker (exit code $status)" >&2
  exit 1
fi
"$sweep"
