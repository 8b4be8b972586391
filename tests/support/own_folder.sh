# A folder of the suite's own for a script (sourced, not run): made in TMPDIR (else /tmp) and named for
# the process that makes it as the test programs name theirs (support/test_folders.h: its machine, boot,
# process namespace, number and start, as qm::processNameTag writes them), so that where that process is
# killed before it removes the folder, the next test program to start clears it.
#   own_folder PID   makes the folder of the process PID (the caller's $$) and prints its path

# The digest of one of the system's ids, as qm::thisMachine keys it; nothing where the id is empty.
_own_folder_digest() {
  [ -n "$2" ] || return 1
  printf 'quillmere %s %s' "$1" "$2" | sha256sum | cut -c 1-32
}

own_folder() {
  local id machine boot space stat start base
  base="${TMPDIR:-/tmp}"
  id=$(head -n 1 /etc/machine-id 2>/dev/null | tr -d '[:space:]')
  [ -n "$id" ] || id=$(head -n 1 /var/lib/dbus/machine-id 2>/dev/null | tr -d '[:space:]')
  machine=$(_own_folder_digest machine "$id")
  boot=$(_own_folder_digest boot "$(head -n 1 /proc/sys/kernel/random/boot_id 2>/dev/null | tr -d '[:space:]')")
  space=$(readlink "/proc/$1/ns/pid")
  space=${space#pid:[}
  space=${space%]}
  # The start is the 22nd field of the process's stat, the 20th after its name (in brackets).
  stat=$(cat "/proc/$1/stat")
  start=$(printf '%s\n' "${stat##*) }" | cut -d ' ' -f 20)
  if [ -n "$machine" ] && [ -n "$boot" ] && [ -n "$space" ] && [ -n "$start" ]; then
    mktemp -d "$base/quillmere-test.$machine.$boot.$space.$1.$start.XXXXXX"
  else
    # A machine or boot that cannot be told: a name no sweep takes.
    mktemp -d "$base/quillmere-test.XXXXXX"
  fi
}
