#!/bin/bash
# kelvane-cli stats against find and a bare walk of the same tree: wall
# times, their ratios, and peak memory on the million-file tree against the
# same command on a tree a tenth its size (statistics are counters: nothing
# is kept per file, so the peak should hardly grow).
#
# Usage: bench/stats_bench.sh [KELVANE_CLI] [ROOT] [SMALL_ROOT]
#   KELVANE_CLI  default: build/src/kelvane-cli of this checkout
#   ROOT         default: /tmp/perf/T1 (1,000,000 files), generated when missing
#   SMALL_ROOT   default: /tmp/perf/T2 (100,000 files), generated when missing
# Environment: REPEAT (runs per command, the best counts; default 3),
#   MAKE_TREE and WALK_LIMIT_SRC (the generator and the walk yardstick).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$here/build/src/kelvane-cli}
root=${2:-/tmp/perf/T1}
small=${3:-/tmp/perf/T2}
repeat=${REPEAT:-3}
[ -x "$cli" ] || { echo "no kelvane-cli at $cli" >&2; exit 1; }
source "$here/bench/benchlib.sh"
prepare_tree
if [ ! -e "$small.done" ]; then
    rm -rf "$small"
    python3 "$make_tree" "$small" 100000 5000 >&2
    touch "$small.done"
fi
find "$small" > /dev/null

echo "tree: $root   runs per command: $repeat (best shown)"
best_of find find "$root" -printf '%s %T@ %A@ %p\n'
find_wall=$best_wall
best_of walk "$walk" "$root"
walk_wall=$best_wall
best_of stats "$cli" stats "$root"
stats_wall=$best_wall stats_rss=$best_rss
best_of stats-small "$cli" stats "$small"
small_rss=$best_rss

echo "targets: <= 1.00 x find; under 64 MB; at most 10 % above the 100,000-file tree's peak"
awk -v w="$stats_wall" -v f="$find_wall" -v k="$walk_wall" -v r="$stats_rss" -v s="$small_rss" 'BEGIN {
    printf "stats: %.2f x find, %.2f x walk_limit, peak %.1f MB (%.1f MB on the small tree, %+.0f %%)\n",
        w / f, w / k, r / 1024, s / 1024, (r - s) * 100 / s }'
