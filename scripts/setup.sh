#!/usr/bin/env bash
# Installs the Debian packages the project builds, runs, tests and packages with.
# Safe to run again: only missing packages are installed. When another install holds the package
# manager's lock, it waits for it (up to 10 minutes) instead of failing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  # the second compiler the tests build with
  clang
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  zlib1g-dev nlohmann-json3-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei fontconfig libfontconfig1-dev clang-format xvfb xauth
  # packaging and checking the package
  file desktop-file-utils appstream man-db lintian
  # measuring the recorded sound and the start-up time
  sox hyperfine
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing these Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  runner=()
elif command -v sudo >/dev/null 2>&1; then
  runner=(sudo)
else
  echo "setup: these Debian packages are missing: ${missing[*]}" >&2
  echo "setup: run this script as root or install sudo; neither is available, so nothing was installed." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# apt waits for the dpkg lock by itself with this option; the package lists' lock it does not
# always wait for, so an update that finds it taken is tried again.
lock_wait=(-o DPkg::Lock::Timeout=600)
for attempt in $(seq 1 60); do
  if output=$("${runner[@]}" apt-get "${lock_wait[@]}" update -q 2>&1); then
    break
  fi
  if ! grep -q "Could not get lock\|Unable to lock" <<<"$output" || [ "$attempt" -eq 60 ]; then
    echo "$output" >&2
    exit 1
  fi
  [ "$attempt" -eq 1 ] && echo "setup: another install holds the package manager's lock; waiting for it"
  sleep 10
done
"${runner[@]}" apt-get "${lock_wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
echo "setup: installed ${missing[*]}"
