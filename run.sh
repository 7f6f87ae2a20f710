#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kelvane.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DKELVANE_BUILD_TESTS=OFF >/dev/null
cmake --build build --target kelvane kelvane-cli

if [ ! -x build/src/kelvane ]; then
  echo "The Kelvane launcher is not built yet; here is the command-line tool:"
  exec build/src/kelvane-cli --help
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. On a headless machine run Kelvane under a virtual one:"
  echo "  xvfb-run -a ./run.sh"
  exit 1
fi
exec build/src/kelvane "$@"
