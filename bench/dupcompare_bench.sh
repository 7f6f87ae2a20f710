#!/bin/bash
# Makes two different cached 1 GiB files and runs dupcompare_bench on them
# (and on the million-file tree when DUPWINDOW_ROOT or /tmp/perf/T1 has it).
#
# Usage: bench/dupcompare_bench.sh [BUILD_DIR]   (default: build, configured
#   with -DKELVANE_BUILD_BENCH=ON)
# Environment: BENCH_DIR (where the files are made; default under /tmp).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
[ -x "$build/bench/dupcompare_bench" ] || { echo "no $build/bench/dupcompare_bench" >&2; exit 2; }
dir=$(mktemp -d "${BENCH_DIR:-/tmp}/kelvane-dupcompare-XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/a" "$dir/b"
head -c $((1024 * 1024 * 1024)) /dev/urandom > "$dir/a/data.bin"
head -c $((1024 * 1024 * 1024)) /dev/urandom > "$dir/b/data.bin"
for _ in 1 2; do cat "$dir/a/data.bin" "$dir/b/data.bin" > /dev/null; done
COMPARE_DIR=$dir KELVANE_CLI=${KELVANE_CLI:-$build/src/kelvane-cli} "$build/bench/dupcompare_bench"
