# Installing Debian packages with apt, for the project's scripts (sourced, not run). The script that
# sources this sets `apt_who`, its name in messages. Only missing packages are installed; when
# another install holds the package manager's lock, apt waits for it (up to 10 minutes).

apt_runner=()  # what runs a command as root: nothing when root already, else sudo

# Sets apt_runner; fails, naming `what` needed root, when neither root nor sudo is there.
apt_pick_runner() {
  if [ "$(id -u)" -eq 0 ]; then
    apt_runner=()
  elif command -v sudo >/dev/null 2>&1; then
    apt_runner=(sudo)
  else
    echo "$apt_who: $1 needs root: run this script as root or install sudo; neither is available." >&2
    return 1
  fi
}

# apt waits for the dpkg lock by itself with this option; the package lists' lock it does not
# always wait for, so an update that finds it taken is tried again.
apt_lock_wait=(-o DPkg::Lock::Timeout=600)

apt_update() {
  local attempt output
  for attempt in $(seq 1 60); do
    if output=$("${apt_runner[@]}" apt-get "${apt_lock_wait[@]}" update -q 2>&1); then
      return 0
    fi
    if ! grep -q "Could not get lock\|Unable to lock" <<<"$output" || [ "$attempt" -eq 60 ]; then
      echo "$output" >&2
      return 1
    fi
    [ "$attempt" -eq 1 ] && echo "$apt_who: another install holds the package manager's lock; waiting for it"
    sleep 10
  done
}

# Installs those of the named packages that are not installed yet.
apt_install_missing() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$apt_who: installing these Debian packages: ${missing[*]}"
  apt_pick_runner "installing ${missing[*]}" || return 1
  apt_update || return 1
  DEBIAN_FRONTEND=noninteractive "${apt_runner[@]}" apt-get "${apt_lock_wait[@]}" install -y -q \
    --no-install-recommends "${missing[@]}" || return 1
  echo "$apt_who: installed ${missing[*]}"
}
