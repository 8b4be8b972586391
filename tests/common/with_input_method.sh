#!/usr/bin/env bash
# Runs a test program with a Chinese input method, fcitx5 (with Rime's simplified pinyin) or ibus (with
# libpinyin), pinyin active, on an X server of its own: Xvfb on a free display, a session bus and a HOME
# made here, all ended when the program ends. scripts/deps.sh installs all of it: a tool that is
# missing, or an input method that does not start, fails the run with the reason.
#   with_input_method.sh fcitx5|ibus DESKTOP PROGRAM [ARGS...]
# DESKTOP is the desktop the program runs on, as XDG_CURRENT_DESKTOP names it (GNOME: Qt then takes
# GNOME's theme and its keys), or "none" for an X server alone; whatever desktop the caller runs in,
# this one is what the program sees.
set -uo pipefail

engine="$1"
desktop="$2"
program="$3"
shift 3

# Nothing of the caller's desktop session is reached: its ibus (ibus's commands and ibus-daemon go to
# the one these name), its session manager and accessibility bus, its Wayland display.
unset IBUS_ADDRESS IBUS_ADDRESS_FILE SESSION_MANAGER AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
# The desktop the run shows: Qt takes its theme from the first of these that is set, the input methods
# read the session's type.
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID DESKTOP_SESSION \
  XDG_SESSION_DESKTOP XDG_SESSION_TYPE
if [ "$desktop" != none ]; then
  export XDG_CURRENT_DESKTOP="$desktop" XDG_SESSION_DESKTOP="${desktop,,}" DESKTOP_SESSION="${desktop,,}" \
    XDG_SESSION_TYPE=x11
fi
# The test program checks that Qt took this desktop's theme.
export INPUT_METHOD_DESKTOP="$desktop"

source "$(dirname "$0")/x_session.sh"

case "$engine" in
fcitx5) tools=(fcitx5) ;;
ibus) tools=(ibus-daemon ibus gsettings gdbus) ;;
*) fail "unknown input method $engine" ;;
esac
for tool in Xvfb dbus-daemon dbus-send xdotool "${tools[@]}"; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done

# A HOME of this run (x_session.sh made it, with the run's runtime folder), for the input method and for
# whatever the session bus starts.
export XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

start_x_server 1600x1000x24

# A session bus of this run only, a child of this script (not detached), so that it ends with the run
# even when the run is killed.
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>"$work/dbus.log" &
pids+=($!)
await test -s "$work/bus" || fail "no session bus: $(tail -n 3 "$work/dbus.log")"
export DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")"

# The test asks this command which input context the input method has the focus in (a name, or
# nothing), to type only once the window it types into has one: keys that come before pass it by.
export INPUT_METHOD_FOCUS="$work/focus"

if [ "$engine" = fcitx5 ]; then
  # Rime the active input method from the start, with its simplified pinyin (the schema pinyin_simp,
  # whose first candidate of "shi" is 是), and Control+Shift+F12 a key of its own that switches
  # full-width forms on and off.
  mkdir -p "$XDG_CONFIG_HOME/fcitx5/conf" "$XDG_DATA_HOME/fcitx5/rime"
  cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=rime

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=rime
Layout=

[GroupOrder]
0=Default
EOF
  printf '[Behavior]\nActiveByDefault=True\nPreeditEnabledByDefault=True\n' >"$XDG_CONFIG_HOME/fcitx5/config"
  printf 'patch:\n  schema_list:\n    - schema: pinyin_simp\n' >"$XDG_DATA_HOME/fcitx5/rime/default.custom.yaml"
  printf 'patch:\n  key_binder/bindings/+:\n    - {when: always, accept: Control+Shift+F12, toggle: full_shape}\n' \
    >"$XDG_DATA_HOME/fcitx5/rime/pinyin_simp.custom.yaml"
  fcitx5 --disable=wayland,waylandim,kimpanel,notificationitem,notifications >"$work/im.log" 2>&1 &
  pids+=($!)
  fcitx5_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.fcitx.Fcitx5 | grep -q 'boolean true'
  }
  await fcitx5_up || fail "fcitx5 did not start: $(tail -n 3 "$work/im.log")"
  # Rime builds its data for this HOME when it starts, and passes keys by until it is done; it notes
  # the time of the build last of all.
  rime_built() { grep -q last_build_time "$XDG_DATA_HOME/fcitx5/rime/user.yaml"; }
  await rime_built || fail "Rime did not build its data: $(tail -n 3 "$work/im.log")"
  # fcitx5 lists its input contexts, the one with the focus as "focus:1".
  cat >"$INPUT_METHOD_FOCUS" <<'EOF'
#!/bin/sh
dbus-send --session --print-reply --dest=org.fcitx.Fcitx5 /controller org.fcitx.Fcitx.Controller1.DebugInfo |
  sed -n 's/^ *IC \[\([0-9a-f]*\)\].* focus:1.*/\1/p'
EOF
  export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx
else
  # libpinyin's key that switches full-width forms on and off: Shift+space.
  schema=com.github.libpinyin.ibus-libpinyin.libpinyin
  gsettings set "$schema" letter-switch '<Shift>space'
  switch_set() { [ "$(gsettings get "$schema" letter-switch)" = "'<Shift>space'" ]; }
  await switch_set || fail "the full-width key of libpinyin cannot be set: $(gsettings get "$schema" letter-switch 2>&1)"
  ibus-daemon --xim --panel=disable >"$work/im.log" 2>&1 &
  pids+=($!)
  # `ibus engine NAME` may fail though it sets the engine; what `ibus engine` then says counts.
  libpinyin_on() {
    ibus engine libpinyin
    [ "$(ibus engine)" = libpinyin ]
  }
  await libpinyin_on || fail "ibus with libpinyin did not start: $(tail -n 3 "$work/im.log")"
  # Qt's ibus plugin finds the daemon through this file, which a test's own settings paths would hide.
  IBUS_ADDRESS_FILE="$(ls "$XDG_CONFIG_HOME"/ibus/bus/* 2>/dev/null | head -n 1)"
  export IBUS_ADDRESS_FILE QT_IM_MODULE=ibus XMODIFIERS=@im=ibus
  # ibus names the input context with the focus; "/" or an error while none has it.
  cat >"$INPUT_METHOD_FOCUS" <<'EOF'
#!/bin/sh
gdbus call --address "$(ibus address)" --dest org.freedesktop.IBus --object-path /org/freedesktop/IBus \
  --method org.freedesktop.IBus.CurrentInputContext 2>/dev/null |
  sed -n "s|^(objectpath '\(/org/freedesktop/IBus/InputContext_[0-9]*\)',)\$|\1|p"
EOF
fi
chmod +x "$INPUT_METHOD_FOCUS"

QT_QPA_PLATFORM=xcb "$program" "$@"
