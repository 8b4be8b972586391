# What the wrappers that run a test program on an X server of their own share (sourced, not run): a
# folder of the run, the processes started (ended when the wrapper exits, killed if they do not end),
# waiting for a state, and Xvfb on a free display.

fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

source "$(dirname "$0")/../support/own_folder.sh"
# Named for this script's process: where it is killed before its clean-up, the next test program to
# start clears it.
work="$(own_folder $$)" || fail "no folder of the run can be made in ${TMPDIR:-/tmp}"
# Whatever runs on this X server keeps its files in the run's folder: a home, a temporary folder and a
# runtime folder of the run's own, and no session bus started on its own (a program that asks for one
# finds none; the input-method runs start one of their own).
mkdir -p "$work/home" "$work/tmp" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
  done
  # Each has ended once the wait for it returns: an X server that was killed instead would leave its
  # lock and socket in /tmp. Killed only against a hang, however loaded the machine.
  local deadline=$((SECONDS + 120))
  for pid in "${pids[@]}"; do
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.05; done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits for `command` to succeed while the last process started runs. Each step is done within moments
# on an idle machine; the bound of two minutes is only against a hang, however loaded the machine.
await() {
  local deadline=$((SECONDS + 120))
  while ((SECONDS < deadline)); do
    "$@" >/dev/null 2>&1 && return 0
    kill -0 "${pids[-1]}" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# start_x_server WIDTHxHEIGHTxDEPTH: Xvfb with one screen of that size, DISPLAY set to it. The display is
# one picked at random and taken through the X server's own lock file (/tmp/.XN-lock), tried again
# elsewhere while it is taken: -displayfd, which finds a free display by trying each in turn, takes no
# lock, and servers trying at once take each other's listening sockets, so that a client of one finds
# no server.
start_x_server() {
  local display
  for _ in $(seq 20); do
    display=$((100 + RANDOM % 30000))
    Xvfb ":$display" -screen 0 "$1" -nolisten tcp 2>"$work/xvfb.log" &
    pids+=($!)
    if await x_server_ours "$display" "${pids[-1]}"; then
      export DISPLAY=":$display"
      return 0
    fi
    # Taken by another server: this one has ended, or is ended.
    kill "${pids[-1]}" 2>/dev/null
    wait "${pids[-1]}" 2>/dev/null
    unset 'pids[-1]'
  done
  fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
}

# Whether display $1 is served by the process $2: it holds the display's lock, and a client gets through.
x_server_ours() {
  [ "$(tr -d ' \n' <"/tmp/.X$1-lock" 2>/dev/null)" = "$2" ] && DISPLAY=":$1" xdotool getdisplaygeometry
}
