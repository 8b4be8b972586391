#!/usr/bin/env bash
# Runs a test program on an X server of its own whose windows a window manager frames with a title bar
# and border: Xvfb on a free display with twm (the default) or openbox, and, with openbox, a desktop's
# panels along the sides asked for (strut_panel), which openbox leaves out of the free area it publishes
# (_NET_WORKAREA); all ended when the program ends. scripts/deps.sh installs all of it: a tool that is
# missing, a window manager that does not start or ends during the run, or panels whose free area the
# window manager does not publish, fail the run with the reason. QUILLMERE_WINDOW_MANAGER tells the
# program which window manager frames its windows.
#   with_window_manager.sh [--wm twm|openbox] [--screen WIDTHxHEIGHT] [--panels STRUT_PANEL SIDE=PIXELS...]
#                          [--] PROGRAM [ARGS...]
# (the screen is 1366 × 768, a laptop's, unless one is given; SIDE is left, right, top or bottom)
set -uo pipefail

source "$(dirname "$0")/x_session.sh"

wm=twm
screen=1366x768
panel_program=
panels=()
while (($#)); do
  case "$1" in
  --wm) wm="$2"; shift 2 ;;
  --screen) screen="$2"; shift 2 ;;
  --panels)
    panel_program="$2"
    shift 2
    while (($#)) && [[ "$1" =~ ^(left|right|top|bottom)=[0-9]+$ ]]; do panels+=("$1"); shift; done
    ((${#panels[@]})) || fail "--panels names no SIDE=PIXELS"
    ;;
  --) shift; break ;;
  *) break ;;
  esac
done
(($#)) || fail "no program to run"
program="$1"
shift

[[ "$screen" =~ ^([0-9]+)x([0-9]+)$ ]] || fail "the screen $screen is no WIDTHxHEIGHT"
width="${BASH_REMATCH[1]}"
height="${BASH_REMATCH[2]}"
case "$wm" in
twm) tools=(twm) ;;
openbox) tools=(openbox xprop) ;;
*) fail "unknown window manager $wm (twm or openbox)" ;;
esac
if ((${#panels[@]})); then
  [ "$wm" = openbox ] || fail "twm leaves panels in the free area: panels need --wm openbox"
  [ -x "$panel_program" ] || fail "the panel program $panel_program cannot be run"
fi
for tool in Xvfb xdotool "${tools[@]}"; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done

start_x_server "${screen}x24"

if [ "$wm" = twm ]; then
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
  wm_up() { [ "$(xdotool search --maxdepth 1 --name '' | wc -l)" -gt 1 ]; }
else
  # One desktop, new windows focused, its settings and caches in this run's folder. Windows that give
  # their own place keep it (openbox places only those that give none).
  mkdir -p "$work/config" "$work/cache"
  cat >"$work/rc.xml" <<'RCXML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
  <desktops><number>1</number></desktops>
</openbox_config>
RCXML
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    openbox --sm-disable --config-file "$work/rc.xml" >"$work/wm.log" 2>&1 &
  pids+=($!)
  # openbox names the window that tells it manages the screen, and publishes the free area.
  wm_up() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' && xprop -root _NET_WORKAREA | grep -q '='
  }
fi
await wm_up || fail "$wm did not start: $(tail -n 3 "$work/wm.log")"
wm_pid="${pids[-1]}"

if ((${#panels[@]})); then
  "$panel_program" "${panels[@]}" >"$work/panel.log" 2>&1 &
  pids+=($!)
  # The free area once the window manager has taken the panels out of it.
  left=0 right=0 top=0 bottom=0
  for panel in "${panels[@]}"; do
    side="${panel%%=*}"
    size="${panel#*=}"
    declare "$side=$((${!side} + size))"
  done
  expected="$left, $top, $((width - left - right)), $((height - top - bottom))"
  area_published() { xprop -root _NET_WORKAREA | grep -q "= $expected\$"; }
  await area_published ||
    fail "$wm does not publish the free area $expected beside the panels: $(xprop -root _NET_WORKAREA) $(tail -n 3 "$work/panel.log")"
fi

QUILLMERE_WINDOW_MANAGER="$wm" QT_QPA_PLATFORM=xcb "$program" "$@"
status=$?
kill -0 "$wm_pid" 2>/dev/null || fail "$wm ended during the run: $(tail -n 3 "$work/wm.log")"
exit "$status"
