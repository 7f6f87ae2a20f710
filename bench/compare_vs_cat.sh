#!/bin/bash
# kelvane-cli compare of two different cached 1 GiB files against cat of both:
# the best of several runs of each, the ratio (compare time / cat time) and
# the command's peak resident memory, which must not grow with the files.
#
# Usage: bench/compare_vs_cat.sh [KELVANE_CLI]
#   KELVANE_CLI  default: build/src/kelvane-cli of this checkout
# Environment: REPEAT (runs per command, the best counts; default 5),
#   BENCH_DIR (where the files are made; default a new folder under /tmp).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$here/build/src/kelvane-cli}
repeat=${REPEAT:-5}
size=$((1024 * 1024 * 1024))

[ -x "$cli" ] || { echo "no kelvane-cli at $cli" >&2; exit 2; }
dir=$(mktemp -d "${BENCH_DIR:-/tmp}/kelvane-compare-XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/a" "$dir/b"

echo "making two 1 GiB files in $dir"
head -c "$size" /dev/urandom > "$dir/a/data.bin"
head -c "$size" /dev/urandom > "$dir/b/data.bin"
# Warm the page cache so both commands read from memory.
for _ in 1 2; do cat "$dir/a/data.bin" "$dir/b/data.bin" > /dev/null; done

# Best wall time of the command in nanoseconds, output thrown away.
best_ns() {
    local best=0 start end t
    for _ in $(seq "$repeat"); do
        start=$(date +%s%N)
        "$@" > /dev/null
        end=$(date +%s%N)
        t=$((end - start))
        if [ "$best" -eq 0 ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    echo "$best"
}

cat_ns=$(best_ns cat "$dir/a/data.bin" "$dir/b/data.bin")
cmp_ns=$(best_ns "$cli" compare "$dir/a/data.bin" "$dir/b/data.bin")
peak_kb=$(/usr/bin/time -f %M "$cli" compare "$dir/a/data.bin" "$dir/b/data.bin" 2>&1 > /dev/null | tail -1)
"$cli" compare "$dir/a/data.bin" "$dir/b/data.bin" | grep "CRC Value"
awk -v size="$((2 * size))" -v cat_ns="$cat_ns" -v cmp_ns="$cmp_ns" -v peak="$peak_kb" 'BEGIN {
    printf "cat A B                  %8.1f ms  %6.2f GB/s\n", cat_ns / 1e6, size / cat_ns
    printf "kelvane-cli compare A B  %8.1f ms  %6.2f GB/s\n", cmp_ns / 1e6, size / cmp_ns
    printf "ratio compare/cat        %8.2f   (target at most 1.5)\n", cmp_ns / cat_ns
    printf "peak resident memory     %8.1f MB (target under 32)\n", peak / 1024
}'
