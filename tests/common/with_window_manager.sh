#!/usr/bin/env bash
# Runs a test program on an X server of its own whose windows a window manager frames with a title bar
# and border: Xvfb of 1366 × 768 (a laptop's screen) on a free display with twm, both ended when the
# program ends. scripts/deps.sh installs both: a tool that is missing, or a twm that does not start or
# ends during the run, fails the run with the reason. QUILLMERE_WINDOW_MANAGER tells the program that
# its windows get frames.
#   with_window_manager.sh PROGRAM [ARGS...]
set -uo pipefail

program="$1"
shift

source "$(dirname "$0")/x_session.sh"

for tool in Xvfb twm xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done

start_x_server 1366x768x24

# Windows go where the program puts them (twm would otherwise have the user place each by hand), and
# twm's texts are in the one core font an X server always has, under the C locale, whose font set that
# font covers.
cat >"$work/twmrc" <<'TWMRC'
UsePPosition "on"
RandomPlacement
NoGrabServer
DecorateTransients
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
TWMRC
LC_ALL=C twm -display "$DISPLAY" -f "$work/twmrc" >"$work/wm.log" 2>&1 &
pids+=($!)
# Once it manages the screen, twm has windows of its own (its size and information windows) under the
# root, which has none before.
twm_up() { [ "$(xdotool search --maxdepth 1 --name '' | wc -l)" -gt 1 ]; }
await twm_up || fail "twm did not start: $(tail -n 3 "$work/wm.log")"

QUILLMERE_WINDOW_MANAGER=twm QT_QPA_PLATFORM=xcb "$program" "$@"
status=$?
kill -0 "${pids[-1]}" 2>/dev/null || fail "twm ended during the run: $(tail -n 3 "$work/wm.log")"
exit "$status"
