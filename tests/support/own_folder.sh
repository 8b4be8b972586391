# A folder of the suite's own for a script (sourced, not run): made in TMPDIR (else /tmp) as the test
# programs make theirs (support/test_folders.h), its file .maker naming the process that makes it (its
# machine, boot, process namespace, number and start, as qm::processNameTag writes them), so that where
# that process is killed before it removes the folder, the next test program to start clears it.
#   own_folder PID   makes the folder of the process PID (the caller's $$) and prints its path

# The digest of one of the system's ids, as qm::thisMachine keys it; nothing where the id is empty.
_own_folder_digest() {
  [ -n "$2" ] || return 0
  printf 'quillmere %s %s' "$1" "$2" | sha256sum | cut -c 1-32
}

own_folder() {
  local folder id machine boot space stat start
  folder=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-test.XXXXXX") || return 1
  id=$(head -n 1 /etc/machine-id 2>/dev/null | tr -d '[:space:]')
  [ -n "$id" ] || id=$(head -n 1 /var/lib/dbus/machine-id 2>/dev/null | tr -d '[:space:]')
  # Without a machine id (a container), the machine is named by its host name, as qm::thisMachine does.
  if [ -n "$id" ]; then
    machine=$(_own_folder_digest machine "$id")
  else
    machine=$(_own_folder_digest host "$(uname -n)")
  fi
  boot=$(_own_folder_digest boot "$(head -n 1 /proc/sys/kernel/random/boot_id 2>/dev/null | tr -d '[:space:]')")
  space=$(readlink "/proc/$1/ns/pid")
  space=${space#pid:[}
  space=${space%]}
  # The start is the 22nd field of the process's stat, the 20th after its name (in brackets).
  stat=$(cat "/proc/$1/stat")
  start=$(printf '%s\n' "${stat##*) }" | cut -d ' ' -f 20)
  # A machine or boot that cannot be told: the folder names no maker, and no sweep takes it.
  if [ -n "$machine" ] && [ -n "$boot" ] && [ -n "$space" ] && [ -n "$start" ]; then
    printf '%s' "$machine.$boot.$space.$1.$start" >"$folder/.maker"
  fi
  printf '%s\n' "$folder"
}
