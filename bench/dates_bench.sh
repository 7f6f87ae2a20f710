#!/bin/bash
# The date range scan of kelvane-cli against find and a bare walk of the same
# tree: one run that lists every visible file (modified on or after
# 1/1/1980) and one that lists nothing (on or after 1/1/2100). Wall times,
# their ratios, and the peak memory per listed file.
#
# Usage: bench/dates_bench.sh [KELVANE_CLI] [ROOT]
#   KELVANE_CLI  default: build/src/kelvane-cli of this checkout (build it
#                with -DCMAKE_BUILD_TYPE=Release)
#   ROOT         default: /tmp/perf/T1 (see benchlib.sh)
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
best_of all "$cli" dates --by modified --after --date 1980-01-01 "$root"
all_wall=$best_wall
all_rss=$best_rss
listed=$(awk '/^Found : / {print $3}' "$bench_err")
best_of none "$cli" dates --by modified --after --date 2100-01-01 "$root"
none_wall=$best_wall

echo "listed files: $listed"
awk -v w="$all_wall" -v f="$find_wall" -v k="$walk_wall" -v r="$all_rss" -v n="$listed" \
    'BEGIN { printf "all:  %.2f x find, %.2f x walk_limit, %.0f bytes peak per listed file (targets: <= 1.00 x find, <= 300 bytes)\n", w / f, w / k, r * 1024 / n }'
awk -v w="$none_wall" -v f="$find_wall" -v k="$walk_wall" \
    'BEGIN { printf "none: %.2f x find, %.2f x walk_limit (target: <= 1.00 x find)\n", w / f, w / k }'
