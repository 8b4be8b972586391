#!/usr/bin/env bash
# Installs what building and testing needs where it is missing (the test environment too), builds
# everything, and runs every test headless. Started through sudo, only apt runs as root: the build and
# the tests are the user's who ran sudo. The last line counts the tests that skipped and, where they ran
# as a user, says how to include those that need root. Ends with ctest's exit status.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh tests
scripts/as_sudo_user.sh scripts/build.sh tests
export QT_QPA_PLATFORM=offscreen
# ctest's report of the run is kept for the count of the tests that skipped: its list of those that did
# not run, after its last count of tests passed (what a failed test printed comes before it, and may hold
# such a list of a ctest of its own).
exec scripts/as_sudo_user.sh bash -c '
set -uo pipefail
log=build/Testing/test-run.log
rm -f "$log"
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 120 --output-log "$log"
status=$?
skipped=$(awk "
  /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+\$/ { totals = 1; listed = 0; count = 0; next }
  totals && /^The following tests did not run:\$/ { listed = 1; next }
  listed && /^\t *[0-9]+ - .* \(Skipped\)\$/ { count++; next }
  listed && !/^\t/ { listed = 0 }
  END { print count + 0 }" "$log" 2>/dev/null) || skipped=0
if [ "$skipped" -gt 0 ]; then
  if [ "$skipped" -eq 1 ]; then counted="1 test skipped"; else counted="$skipped tests skipped"; fi
  counted+=", listed above (ctest --test-dir build -V -R NAME shows why)"
  if [ "$(id -u)" -ne 0 ]; then
    echo "$counted; those that need root run when ./test.sh runs as root, in a clone that root owns (from a root shell: su - or sudo -i)."
  else
    echo "$counted."
  fi
fi
exit "$status"'
