#!/bin/bash
# kelvane-cli crc against cat on the same cached 1 GiB file: the best of
# several runs of each, their speeds and the ratio (crc time / cat time).
#
# Usage: bench/crc_vs_cat.sh [KELVANE_CLI]
#   KELVANE_CLI  default: build/src/kelvane-cli of this checkout
# Environment: REPEAT (runs per command, the best counts; default 5),
#   BENCH_DIR (where the file is made; default a new folder under /tmp).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$here/build/src/kelvane-cli}
repeat=${REPEAT:-5}
size=$((1024 * 1024 * 1024))

[ -x "$cli" ] || { echo "no kelvane-cli at $cli" >&2; exit 2; }
dir=$(mktemp -d "${BENCH_DIR:-/tmp}/kelvane-crc-XXXXXX")
trap 'rm -rf "$dir"' EXIT
file=$dir/data.bin

echo "making a 1 GiB file in $dir"
head -c "$size" /dev/urandom > "$file"
# Warm the page cache so both commands read from memory.
cat "$file" > /dev/null
cat "$file" > /dev/null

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

cat_ns=$(best_ns cat "$file")
crc_ns=$(best_ns "$cli" crc "$file")
echo "checksum: $("$cli" crc "$file")"
awk -v size="$size" -v cat_ns="$cat_ns" -v crc_ns="$crc_ns" 'BEGIN {
    printf "cat              %8.1f ms  %6.2f GB/s\n", cat_ns / 1e6, size / cat_ns
    printf "kelvane-cli crc  %8.1f ms  %6.2f GB/s\n", crc_ns / 1e6, size / crc_ns
    printf "ratio crc/cat    %8.2f\n", crc_ns / cat_ns
}'
