#!/bin/bash
# Duplicates by contents: kelvane-cli dups --match 7 against jdupes, rdfind
# and rmlint on the same tree (warm cache), with the single-thread statx
# walk as the yardstick, the peak memory per listed file, and a check that
# the files in groups are those jdupes finds.
#
# Usage: bench/contentdups_bench.sh [KELVANE_CLI] [ROOT]
#   KELVANE_CLI  default: build/src/kelvane-cli of this checkout (build it
#                with -DCMAKE_BUILD_TYPE=Release)
#   ROOT         default: /tmp/perf/T2 (make_tree.py ROOT 100000 5000); a
#                finished tree is marked ROOT.done
# Environment: REPEAT (runs per command, the best counts; default 3);
#   PEERS (the peers to time besides jdupes, which the groups are checked
#   against; default "rdfind rmlint"; on the million-file tree PEERS= keeps
#   the run short).
#
# Each peer skips hidden files and does not follow links where it can:
#   jdupes -r -q -A            (-A: no hidden files; links are not followed
#                               by default; no -z: empty files never match;
#                               no -H: names of one file are not duplicates)
#   rdfind -dryrun true        (follows no links and ignores empty files by
#                               default; it has no option to skip hidden files)
#   rmlint -T df -F            (hidden files skipped by default, -F: links
#                               ignored, -T df: duplicate files only)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$here/build/src/kelvane-cli}
root=${2:-/tmp/perf/T2}
repeat=${REPEAT:-3}
peers=${PEERS-rdfind rmlint}
[ -x "$cli" ] || { echo "no kelvane-cli at $cli" >&2; exit 1; }

missing=()
for tool in jdupes $peers; do
    command -v "$tool" > /dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
fi

if [ ! -e "$root.done" ]; then
    rm -rf "$root"
    mkdir -p "$(dirname "$root")"
    python3 "${MAKE_TREE:-/work/shared/bench/make_tree.py}" "$root" 100000 5000 >&2
    touch "$root.done"
fi
source "$here/bench/benchlib.sh"
# benchlib's prepare_tree would make a million-file tree when ROOT.done is
# missing; it is there now, so it only builds the walk and warms the cache.
prepare_tree

work=$(mktemp -d)
trap 'rm -rf "$work" "$bench_stats" "$bench_err"' EXIT
cd "$work" # rdfind and rmlint leave result files in the current folder

echo "tree: $root   runs per command: $repeat (best shown)"
best_of walk-1thread "$walk" -t 1 "$root"
walk_wall=$best_wall
best_of kelvane "$cli" dups --match 7 --size 0 --unit bytes "$root"
ours_wall=$best_wall
ours_rss=$best_rss
grouped=$(tr -d ',' < "$bench_err" | awk '/duplicates found/ {print $1}')
# The files the walk lists (every size, no hidden file): what memory is per.
listed=$("$cli" hogs --size 0 --unit bytes "$root" 2>&1 > /dev/null | tr -d ',' | awk '/file hogs found/ {print $1}')
best_of jdupes jdupes -r -q -A "$root"
jdupes_wall=$best_wall
for peer in $peers; do
    case $peer in
        rdfind) best_of rdfind rdfind -dryrun true "$root" ;;
        rmlint) best_of rmlint rmlint -T df -F -o fdupes:"$work/rmlint.out" "$root" ;;
    esac
done

# Files in groups, each as device:inode so that names of one file count
# once on both sides (ours lists a file once; jdupes never pairs two names
# of one file). Hidden and empty files are in neither list.
identities() { tr '\n' '\0' | xargs -0 -r stat -c '%d:%i' | sort -u; }
"$cli" dups --match 7 --size 0 --unit bytes "$root" 2> /dev/null |
    awk -F'\t' '{ print $6 "/" $1 }' | identities > "$work/ours"
jdupes -r -q -A "$root" | grep -v '^$' | identities > "$work/jdupes"
if cmp -s "$work/ours" "$work/jdupes"; then
    echo "groups agree ($(wc -l < "$work/ours") files in groups)"
else
    echo "groups differ: only ours $(comm -23 "$work/ours" "$work/jdupes" | wc -l)," \
        "only jdupes $(comm -13 "$work/ours" "$work/jdupes" | wc -l)"
    comm -3 "$work/ours" "$work/jdupes" | head -20
fi

awk -v o="$ours_wall" -v j="$jdupes_wall" -v k="$walk_wall" -v r="$ours_rss" -v n="$listed" -v g="$grouped" 'BEGIN {
    printf "kelvane: %.2f x jdupes, %.2f x walk_limit -t 1 (targets: <= 0.50, <= 3.00)\n", o / j, o / k
    if (n > 0) printf "peak memory: %.0f bytes per listed file (%d listed, %d in groups; target <= 300)\n", r * 1024 / n, n, g
}'
