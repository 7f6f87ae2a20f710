#!/bin/bash
# The folder hogs and quick clean scans of kelvane-cli against find, du and
# a bare walk of the same tree: wall times, their ratios and peak memory.
#
# Usage: bench/dirhog_clean_bench.sh [KELVANE_CLI] [ROOT]
#   KELVANE_CLI  default: build/src/kelvane-cli of this checkout (build it
#                with -DCMAKE_BUILD_TYPE=Release)
#   ROOT         default: /tmp/perf/T1, generated when missing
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

# Nearly every file of the generated tree has one of these extensions.
many="*.txt;*.jpg;*.png;*.pdf;*.cpp;*.h;*.py;*.json;*.log;*.mp3;*.mp4;*.zip;*.gz;*.docx;*.xlsx;*.html;*.css;*.js;*.md;*.csv;*.xml;*.bin;*.dat;*.o;*.so"
# The stored list of a fresh settings folder: the four defaults.
export XDG_CONFIG_HOME=$(mktemp -d)

echo "tree: $root   runs per command: $repeat (best shown)"
best_of find find "$root" -printf '%s %T@ %A@ %p\n'
find_wall=$best_wall
best_of walk "$walk" "$root"
walk_wall=$best_wall
best_of du du -x -b "$root"
du_wall=$best_wall
best_of dirhogs-all "$cli" dirhogs --all "$root"
all_wall=$best_wall all_rss=$best_rss
best_of dirhogs-main "$cli" dirhogs --main "$root"
main_wall=$best_wall main_rss=$best_rss
best_of clean-many "$cli" clean --types "$many" "$root"
many_wall=$best_wall many_rss=$best_rss
many_listed=$(tr -d ',' < "$bench_err" | awk '/tempfiles found/ {print $1}')
best_of clean-default "$cli" clean "$root"
none_wall=$best_wall none_rss=$best_rss
rmdir "$XDG_CONFIG_HOME"

ratios() { # label wall
    awk -v c="$1" -v w="$2" -v f="$find_wall" -v k="$walk_wall" -v d="$du_wall" \
        'BEGIN { printf "%-14s %.2f x find, %.2f x walk_limit, %.2f x du", c, w / f, w / k, w / d }'
}
echo "targets: <= 1.00 x find; dirhogs under 64 MB; clean <= 300 bytes per listed file"
echo "$(ratios "dirhogs --all" "$all_wall"), peak $((all_rss / 1024)) MB"
echo "$(ratios "dirhogs --main" "$main_wall"), peak $((main_rss / 1024)) MB"
echo "$(ratios "clean (many)" "$many_wall"), $many_listed listed, $(awk -v r="$many_rss" -v n="$many_listed" 'BEGIN { printf "%.0f", r * 1024 / n }') bytes peak per listed file"
echo "$(ratios "clean (default)" "$none_wall"), peak $((none_rss / 1024)) MB"
