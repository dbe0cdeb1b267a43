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

apt_who=setup
# shellcheck source=scripts/apt_packages.sh
source "$(dirname "$0")/apt_packages.sh"
apt_install_missing "${packages[@]}"
