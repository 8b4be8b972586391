#!/usr/bin/env bash
# Installs the Debian packages that are missing, for building and running Quillmere (program) or for
# that and every test (tests). Nothing is ever removed, replaced or downgraded (scripts/apt_install.sh).
#
#   scripts/deps.sh program|tests
#   scripts/deps.sh --list program|tests        prints the packages, one a line
#   scripts/deps.sh --admindir DIR program|tests checks the plan against the packages of DIR/status
set -euo pipefail
cd "$(dirname "$0")"

# What building and running the program needs.
program_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n libgl-dev
  # minizip's headers include zlib's, which libminizip-dev does not bring.
  libxlsxwriter-dev libminizip-dev zlib1g-dev
  fonts-noto-cjk fonts-liberation
)

# What the tests and benchmarks need besides.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  # The files written again under a locale whose decimal point is a comma.
  locales
  # The input-method tests: fcitx5 with its Qt 6 frontend and Rime's simplified pinyin (fcitx5's own
  # pinyin needs Qt 5 WebEngine); ibus with libpinyin, its settings through dconf; a session bus
  # (dbus-x11 serves dconf as the session bus where dbus-user-session would bring systemd); keys typed
  # through the X server.
  fcitx5 fcitx5-frontend-qt6 fcitx5-rime rime-data-pinyin-simp
  ibus ibus-libpinyin dconf-gsettings-backend libglib2.0-bin
  dbus-daemon dbus-bin dbus-x11 xdotool
  # The save tests: file systems that keep no owner and mode of their own, mounted through FUSE (bindfs
  # forcing them, a FAT image made by mkfs.fat and mounted by fusefat, an exFAT image made by mkfs.exfat
  # and mounted by exFAT's FUSE driver on a loop device), and folders with a default access control list
  # (setfacl, getfacl). The FUSE tools mount through fuse3, which a Debian desktop has, and which
  # provides FUSE 2's `fuse` (naming `fuse` itself would have apt remove fuse3 and what depends on it).
  fuse3 bindfs fusefat dosfstools exfat-fuse exfatprogs acl
  libfuse3-dev # the tests' own FUSE share (tests/support/share_fs.cpp) is built against it
  # The save tests on a network share: sshfs of a local folder, served by OpenSSH's sftp-server run by
  # the test itself (no ssh server runs).
  sshfs openssh-sftp-server
  # The window-placement tests on an X server whose window manager frames windows with a title bar: twm,
  # and openbox, which takes a desktop's panels (a dock window of the tests', built against libxcb) out
  # of the free area it publishes, read with xprop; the X server read by the tests through libxcb.
  twm openbox x11-utils libxcb1-dev
  # The middle-button paste test: another program holding the primary selection.
  xclip
)

list=0
admindir=()
while (($#)); do
  case "$1" in
    --list) list=1; shift ;;
    --admindir) admindir=(--admindir "$2"); shift 2 ;;
    program|tests) what=$1; shift ;;
    *) echo "usage: scripts/deps.sh [--list | --admindir DIR] program|tests" >&2; exit 2 ;;
  esac
done
if [ -z "${what:-}" ]; then echo "usage: scripts/deps.sh [--list | --admindir DIR] program|tests" >&2; exit 2; fi

packages=("${program_packages[@]}")
if [ "$what" = tests ]; then packages+=("${test_packages[@]}"); fi

if ((list)); then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

if ((${#admindir[@]})); then
  exec ./apt_install.sh "${admindir[@]}" "${packages[@]}"
fi

# Installing ibus or fcitx5 can change which input method a desktop session starts where im-config
# chooses one by itself: its automatic mode starts the first framework installed (fcitx5 first under a
# Chinese locale, ibus first elsewhere and on GNOME). The user's effective choice is read before and
# after: an explicit choice stays, an automatic one is what im-config would now pick.
im_choice() {
  command -v im-config >/dev/null || return 0
  # im-config reads ~/.xinputrc only when run as its owner (as root it reads the system's file alone): under
  # sudo it is run as the user who ran sudo, in this environment (sudo keeps the locale and the desktop).
  local as_user=()
  if [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] && [ "$(id -u)" -eq 0 ]; then
    as_user=(runuser -u "$SUDO_USER" -- env HOME="$(getent passwd "$SUDO_USER" | cut -d: -f6)")
  fi
  # The session reads the user's file, or where there is none the system's; "default", "cjkv" and "auto"
  # are resolved as the session resolves them, by im-config's own functions.
  "${as_user[@]}" sh -c '
    modes=$(im-config -m 2>/dev/null) || exit 0
    mode=$(echo "$modes" | sed -n 2p)
    case "$mode" in missing|"") mode=$(echo "$modes" | sed -n 1p) ;; esac
    case "$mode" in missing|"") mode=none ;; esac
    case "$mode" in default|cjkv|auto) [ -r /usr/share/im-config/xinputrc.common ] || exit 0
      . /usr/share/im-config/xinputrc.common ;; esac
    if [ "$mode" = default ]; then mode=${IM_CONFIG_DEFAULT_MODE:-auto}; fi
    if [ "$mode" = cjkv ]; then mode=$(mode_cjkv); fi
    if [ "$mode" = auto ]; then mode=$(automatic_im); fi
    echo "${mode:-none}"'
}
im_before=
if [ "$what" = tests ]; then im_before=$(im_choice); fi

./apt_install.sh "${packages[@]}"

if [ -n "$im_before" ]; then im_after=$(im_choice); fi
if [ -n "$im_before" ] && [ "$im_before" != "$im_after" ]; then
  echo "Note: installing the test environment changed the input method im-config starts by itself in a new"
  echo "desktop session, from $im_before to $im_after. To keep $im_before, run as your own user:"
  echo "  im-config -n $im_before"
fi
