#!/bin/bash
# The duplicate and file hog scans of kelvane-cli against find and a bare
# walk of the same tree: wall times, their ratios, and the peak memory per
# listed file.
#
# Usage: bench/dupscan_bench.sh [KELVANE_CLI] [ROOT]
#   KELVANE_CLI  default: build/src/kelvane-cli of this checkout (build it
#                with -DCMAKE_BUILD_TYPE=Release)
#   ROOT         default: /tmp/perf/T1, generated (1,000,000 files in 50,000
#                folders) when missing; a finished tree is marked ROOT.done
# Environment: REPEAT (runs per command, the best counts; default 3),
#   MAKE_TREE and WALK_LIMIT_SRC (the generator and the walk yardstick).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$here/build/src/kelvane-cli}
root=${2:-/tmp/perf/T1}
repeat=${REPEAT:-3}
[ -x "$cli" ] || { echo "no kelvane-cli at $cli" >&2; exit 1; }
source "$here/bench/benchlib.sh"
prepare_tree

echo "tree: $root   runs per command: $repeat (best shown)"
best_of find find "$root" -printf '%s %T@ %A@ %p\n'
find_wall=$best_wall
best_of walk "$walk" "$root"
walk_wall=$best_wall
best_of hogs "$cli" hogs --size 0 --unit bytes "$root"
hogs_wall=$best_wall
hogs_rss=$best_rss
listed=$(tr -d ',' < "$bench_err" | awk '/file hogs found/ {print $1}')
best_of dups "$cli" dups --match 0 --size 0 --unit bytes "$root"
dups_wall=$best_wall
dups_rss=$best_rss

echo "listed files: $listed"
for cmd in hogs dups; do
    wall_var=${cmd}_wall
    rss_var=${cmd}_rss
    awk -v c="$cmd" -v w="${!wall_var}" -v f="$find_wall" -v k="$walk_wall" -v r="${!rss_var}" -v n="$listed" \
        'BEGIN { printf "%s: %.2f x find, %.2f x walk_limit, %.0f bytes peak per listed file (targets: <= 1.00 x find, <= 400 bytes)\n", c, w / f, w / k, r * 1024 / n }'
done
