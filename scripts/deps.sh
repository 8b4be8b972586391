#!/usr/bin/env bash
# Installs the Debian 12 packages Quillmere builds, tests and runs with, when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libxlsxwriter-dev libminizip-dev
  fonts-noto-cjk fonts-liberation
  xvfb xauth
  locales
  # The input-method tests (README): fcitx5 with its Qt 6 frontend and Rime's simplified pinyin (fcitx5's
  # own pinyin needs Qt 5 WebEngine); ibus with libpinyin, its settings through dconf; a session bus
  # (dbus-x11 serves dconf as the session bus where dbus-user-session would bring systemd); keys typed
  # through the X server.
  fcitx5 fcitx5-frontend-qt6 fcitx5-rime rime-data-pinyin-simp
  ibus ibus-libpinyin dconf-gsettings-backend libglib2.0-bin
  dbus-daemon dbus-bin dbus-x11 xdotool
  # The save tests: file systems that keep no owner and mode of their own, mounted through FUSE (bindfs
  # forcing them, a FAT image made by mkfs.fat and mounted by fusefat, an exFAT image made by mkfs.exfat
  # and mounted by exFAT's FUSE driver on a loop device), and folders with a default access control list
  # (setfacl, getfacl).
  fuse bindfs fusefat dosfstools exfat-fuse exfatprogs acl
  # The window-placement tests on an X server whose window manager frames windows with a title bar: twm,
  # and openbox, which takes a desktop's panels (a dock window of the tests', built against libxcb) out
  # of the free area it publishes, read with xprop; the X server read by the tests through libxcb.
  twm openbox x11-utils libxcb1-dev
  # The middle-button paste test: another program holding the primary selection.
  xclip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  # Another apt-get may be running (a fresh machine often runs one at boot): wait for its locks. The
  # option covers dpkg's lock only; the package lists' lock, which update takes, is waited for by trying
  # again, for up to ten minutes as well.
  wait_for_lock=(-o DPkg::Lock::Timeout=600)
  for attempt in $(seq 120); do
    "${sudo_cmd[@]}" apt-get "${wait_for_lock[@]}" update -q && break
    if [ "$attempt" -eq 120 ]; then exit 1; fi
    echo "apt-get update failed (another apt-get may hold its lock); trying again in 5 s"
    sleep 5
  done
  "${sudo_cmd[@]}" apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi
