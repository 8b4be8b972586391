#!/usr/bin/env bash
# Runs a test program with a Chinese input method, fcitx5 or ibus, pinyin active, on an X server of its
# own: Xvfb on a free display, a session bus and a HOME made here, all ended when the program ends.
# Where the input method cannot be started the run is skipped, with its reason.
#   with_input_method.sh fcitx5|ibus PROGRAM [ARGS...]
set -uo pipefail

engine="$1"
program="$2"
shift 2

skip() {
  echo "[  SKIPPED ] $*"
  exit 0
}

case "$engine" in
fcitx5) tools=(fcitx5) ;;
ibus) tools=(ibus-daemon ibus gsettings) ;;
*) echo "unknown input method $engine" >&2; exit 2 ;;
esac
for tool in Xvfb dbus-daemon dbus-send xdotool "${tools[@]}"; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work="$(mktemp -d)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A HOME of this run, for the input method and for whatever the session bus starts.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The X server, on the first free display it finds.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || skip "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

# A session bus of this run only.
dbus-daemon --session --fork --print-address=1 --print-pid=4 >"$work/bus" 4>"$work/bus.pid" 2>"$work/dbus.log" ||
  skip "no session bus: $(tail -n 3 "$work/dbus.log")"
pids+=("$(head -n 1 "$work/bus.pid")")
export DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")"

# Waits up to ten seconds for `command` to succeed while the last process started runs.
await() {
  for _ in $(seq 200); do
    "$@" >/dev/null 2>&1 && return 0
    kill -0 "${pids[-1]}" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

if [ "$engine" = fcitx5 ]; then
  # Pinyin the active input method from the start, Chinese punctuation on, a key that switches
  # full-width forms on and off (Control+Shift+F12; this fcitx5 has none by default).
  mkdir -p "$XDG_CONFIG_HOME/fcitx5/conf"
  cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
EOF
  printf '[Behavior]\nActiveByDefault=True\nPreeditEnabledByDefault=True\n' >"$XDG_CONFIG_HOME/fcitx5/config"
  printf 'Enabled=True\n' >"$XDG_CONFIG_HOME/fcitx5/conf/punctuation.conf"
  printf '[Hotkey]\n0=Control+Shift+F12\n' >"$XDG_CONFIG_HOME/fcitx5/conf/fullwidth.conf"
  fcitx5 --disable=wayland,waylandim,kimpanel,notificationitem,notifications,cloudpinyin >"$work/im.log" 2>&1 &
  pids+=($!)
  fcitx5_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.fcitx.Fcitx5 | grep -q 'boolean true'
  }
  await fcitx5_up || skip "fcitx5 did not start: $(tail -n 3 "$work/im.log")"
  export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx
else
  # libpinyin's key that switches full-width forms on and off: Shift+space.
  schema=com.github.libpinyin.ibus-libpinyin.libpinyin
  gsettings set "$schema" letter-switch '<Shift>space'
  switch_set() { [ "$(gsettings get "$schema" letter-switch)" = "'<Shift>space'" ]; }
  await switch_set || skip "the full-width key of libpinyin cannot be set: $(gsettings get "$schema" letter-switch 2>&1)"
  ibus-daemon --replace --xim --panel=disable >"$work/im.log" 2>&1 &
  pids+=($!)
  # `ibus engine NAME` may fail though it sets the engine; what `ibus engine` then says counts.
  libpinyin_on() {
    ibus engine libpinyin
    [ "$(ibus engine)" = libpinyin ]
  }
  await libpinyin_on || skip "ibus with libpinyin did not start: $(tail -n 3 "$work/im.log")"
  # Qt's ibus plugin finds the daemon through this file, which a test's own settings paths would hide.
  IBUS_ADDRESS_FILE="$(ls "$XDG_CONFIG_HOME"/ibus/bus/* 2>/dev/null | head -n 1)"
  export IBUS_ADDRESS_FILE QT_IM_MODULE=ibus XMODIFIERS=@im=ibus
fi

QT_QPA_PLATFORM=xcb "$program" "$@"
