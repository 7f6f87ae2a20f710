#!/usr/bin/env bash
# Builds the program's sources (src/) in a separate tree with clang-tidy run
# on every file, warnings as errors (the checks are in .clang-tidy).  Fails
# naming the file, line and check of every finding.  ./test.sh stays
# fast because it never runs this; CI runs it after the tests.
#   scripts/lint.sh            # lint what changed since the last run
#   scripts/lint.sh --fresh    # lint everything again
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
dir=build-lint
[ "${1:-}" = "--fresh" ] && rm -rf "$dir"
start=$SECONDS
mkdir -p "$dir"
# Code that moc writes is not ours to fix: files under the lint tree get a
# check that such code never trips instead of the project's set.
printf '%s\n' "Checks: '-*,modernize-use-nullptr'" >"$dir/.clang-tidy"
cmake -S . -B "$dir" -G Ninja -DKELVANE_BUILD_TESTS=OFF -DKELVANE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_CLANG_TIDY=clang-tidy >/dev/null
cmake --build "$dir" -- -k 0
echo "clang-tidy found nothing in $(( SECONDS - start )) s"
