#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (headless).
# The exit status is ctest's.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DKELVANE_BUILD_TESTS=ON >/dev/null
cmake --build build

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home/.config" "$scratch/home/.local/share" "$scratch/home/.cache"

export QT_QPA_PLATFORM=offscreen
export LANG=en_US.UTF-8 LC_ALL= LANGUAGE=
export TZ=UTC
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
