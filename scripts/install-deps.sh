#!/usr/bin/env bash
# Installs, with apt, everything the build, the tests and ./run.sh need.
# A second run is quick: apt is skipped when every package is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libqt6svg6 qt6-image-formats-plugins
  libglib2.0-dev libxxhash-dev liburing-dev libgtest-dev libgmock-dev libbenchmark-dev
  shared-mime-info adwaita-icon-theme hicolor-icon-theme
  fonts-urw-base35 fonts-dejavu-core xvfb xauth
  python3 time clang-format clang-tidy
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
