# What the wrappers that run a test program on an X server of their own share (sourced, not run): a
# folder of the run, the processes started (ended when the wrapper exits, killed if they do not end),
# waiting for a state, and Xvfb on the first free display.

fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

work="$(mktemp -d)"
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
  for pid in "${pids[@]}"; do
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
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

# start_x_server WIDTHxHEIGHTxDEPTH: Xvfb with one screen of that size, DISPLAY set to it.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  await test -s "$work/display" || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}
