#!/usr/bin/env bash
# Runs COMMAND as the user who ran sudo, where this runs as root through sudo in a clone of that user's:
# with the user's own home, and the desktop session sudo was typed in (the display and X authority as
# sudo passes them; the runtime folder and a Wayland display where sudo passes none, as the session has
# them under /run/user). Anywhere else (as a user, as root without sudo, in root's own clone) it runs
# COMMAND as it is.
#
#   scripts/as_sudo_user.sh COMMAND...
set -euo pipefail
clone=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" -ne 0 ] || [ -z "${SUDO_USER:-}" ] || [ "$SUDO_USER" = root ]; then exec "$@"; fi
uid=$(id -u "$SUDO_USER")
if [ "$(stat -c %u "$clone")" != "$uid" ]; then exec "$@"; fi

runtime=${XDG_RUNTIME_DIR:-}
if [ -z "$runtime" ] || [ ! -d "$runtime" ] || [ "$(stat -c %u "$runtime")" != "$uid" ]; then
  runtime=/run/user/$uid
  if [ ! -d "$runtime" ] || [ "$(stat -c %u "$runtime")" != "$uid" ]; then runtime=; fi
fi
wayland=${WAYLAND_DISPLAY:-}
if [ -z "$wayland" ] && [ -n "$runtime" ] && [ -S "$runtime/wayland-0" ]; then wayland=wayland-0; fi

session=(-u SUDO_USER -u SUDO_UID -u SUDO_GID -u SUDO_COMMAND -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY)
if [ -n "$runtime" ]; then session+=(XDG_RUNTIME_DIR="$runtime"); fi
if [ -n "$wayland" ]; then session+=(WAYLAND_DISPLAY="$wayland"); fi
# runuser sets HOME, SHELL, USER and LOGNAME from the user's entry and keeps the rest of what sudo passed.
# It is in /usr/sbin, which the PATH sudo passes may lack.
runuser=$(PATH=$PATH:/usr/sbin:/sbin command -v runuser) || { echo "runuser is not installed (util-linux has it)" >&2; exit 1; }
exec "$runuser" -u "$SUDO_USER" -- env "${session[@]}" "$@"
