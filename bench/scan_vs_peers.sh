#!/bin/bash
# Every scan of kelvane-cli against the bare walk and the tools a user could
# pick instead (find, du, gdu, ncdu), on the million-file tree and on one a
# tenth its size, as one table. Each round runs every command once, so a
# busy machine slows all of them alike; the table shows medians over the
# rounds: the wall time, the ratio to the one-thread walk_limit of the same
# round, the ratios to each peer of the same round, the peak memory and, for
# the scans that list every file, the peak bytes per listed file.
#
# Usage: bench/scan_vs_peers.sh [KELVANE_CLI] [ROOT] [SMALL_ROOT]
#   KELVANE_CLI  default: build/src/kelvane-cli of this checkout
#   ROOT         default: /tmp/perf/T1 (1,000,000 files in 50,000 folders)
#   SMALL_ROOT   default: /tmp/perf/T2 (100,000 files in 5,000 folders)
#   Trees are generated when missing; a finished tree is marked ROOT.done.
# Environment: REPEAT (rounds, default 5); ONLY (labels to run, blank
#   separated; walk is always run); TREES ("big", "small" or both, the
#   default); BEFORE_CLI (another kelvane-cli, say of the main branch: each
#   scan runs with it too, as LABEL/before, in the same rounds); MAKE_TREE
#   and WALK_LIMIT_SRC.
# gdu and ncdu are installed with apt when missing (skipped when that fails).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$here/build/src/kelvane-cli}
big=${2:-/tmp/perf/T1}
small=${3:-/tmp/perf/T2}
repeat=${REPEAT:-5}
[ -x "$cli" ] || { echo "no kelvane-cli at $cli" >&2; exit 1; }
root=$big
source "$here/bench/benchlib.sh"

for tool in gdu ncdu; do
    if ! command -v "$tool" > /dev/null; then
        echo "installing $tool..." >&2
        apt-get install -y "$tool" > /dev/null 2>&1 || sudo apt-get install -y "$tool" > /dev/null 2>&1 ||
            echo "could not install $tool: left out" >&2
    fi
done

# The stored list of a fresh settings folder: the quick clean defaults.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
runs=$(mktemp)
trap 'rm -f "$bench_stats" "$bench_err" "$runs"; rm -rf "$XDG_CONFIG_HOME"' EXIT

# label, kind (walk, peer, few: a scan that lists few files, all: one that
# lists every file) and, for the latter, the status word after the count.
scans=(
    "walk|walk|" "walk-t2|walk|" "find|peer|" "du|peer|" "gdu|peer|" "ncdu|peer|"
    "hogs|few|" "dups|few|" "dates-none|few|" "stats|few|" "clean|few|" "dirhogs-main|few|" "dirhogs-all|few|"
    "hogs-all|all|file hogs found" "dups-all|all|duplicates found"
)

if [ -n "${BEFORE_CLI:-}" ]; then
    both=()
    for entry in "${scans[@]}"; do
        both+=("$entry")
        IFS='|' read -r label kind word <<< "$entry"
        if [ "$kind" = few ] || [ "$kind" = all ]; then both+=("$label/before|$kind|$word"); fi
    done
    scans=("${both[@]}")
fi

# Sets argv to the command of a label on a tree.
command_of() {
    local tree=$2 cli=$cli
    if [[ "$1" == */before ]]; then cli=$BEFORE_CLI; fi
    case ${1%/before} in
    walk) argv=("$walk" "$tree") ;;
    walk-t2) argv=("$walk" -t 2 "$tree") ;;
    find) argv=(find "$tree" -printf '%s %T@ %A@ %p\n') ;;
    du) argv=(du -sx "$tree") ;;
    gdu) argv=(gdu -n -p "$tree") ;;
    ncdu) argv=(ncdu -0 -o /dev/null "$tree") ;;
    hogs) argv=("$cli" hogs "$tree") ;;
    dups) argv=("$cli" dups "$tree") ;;
    dates-none) argv=("$cli" dates --by modified --after --date 2100-01-01 "$tree") ;;
    stats) argv=("$cli" stats "$tree") ;;
    clean) argv=("$cli" clean "$tree") ;;
    dirhogs-main) argv=("$cli" dirhogs --main "$tree") ;;
    dirhogs-all) argv=("$cli" dirhogs --all "$tree") ;;
    hogs-all) argv=("$cli" hogs --size 0 --unit bytes "$tree") ;;
    dups-all) argv=("$cli" dups --match 0 --size 0 --unit bytes "$tree") ;;
    esac
}

wanted() {
    [ -z "${ONLY:-}" ] || [ "$1" = walk ] || [[ " $ONLY " == *" ${1%/before} "* ]]
}

# run_once TREE ROUND LABEL KIND STATUSWORD: one timed run, appended to
# $runs as "tree round label kind wall rss listed cpu".
run_once() {
    local tree=$1 round=$2 label=$3 kind=$4 word=$5
    local -a argv
    command_of "$label" "$tree"
    command -v "${argv[0]}" > /dev/null || return 0
    /usr/bin/time -o "$bench_stats" -f '%e %M %U %S' "${argv[@]}" > /dev/null 2> "$bench_err" || true
    local wall rss user sys listed=0
    read -r wall rss user sys < "$bench_stats"
    if [ -n "$word" ]; then
        listed=$(tr -d ',' < "$bench_err" | awk -v w="$word" 'index($0, w) {print $1}' | tail -1)
    fi
    echo "$tree $round $label $kind $wall $rss ${listed:-0} $(awk -v u="$user" -v s="$sys" 'BEGIN {print u + s}')" >> "$runs"
}

trees=()
[[ "${TREES:-big small}" == *big* ]] && trees+=("$big")
[[ "${TREES:-big small}" == *small* ]] && trees+=("$small")
for tree in "${trees[@]}"; do
    root=$tree
    if [ "$tree" = "$small" ] && [ ! -e "$small.done" ]; then
        rm -rf "$small"
        mkdir -p "$(dirname "$small")"
        python3 "$make_tree" "$small" 100000 5000 >&2
        touch "$small.done"
    fi
    prepare_tree
    for round in $(seq "$repeat"); do
        for entry in "${scans[@]}"; do
            IFS='|' read -r label kind word <<< "$entry"
            if wanted "$label"; then run_once "$tree" "$round" "$label" "$kind" "$word"; fi
        done
        echo "$(basename "$tree"): round $round of $repeat done" >&2
    done
done

# Per tree and command: medians of the wall time and of the ratios to the
# walk and the peers of the same round; the highest peak memory.
awk -v repeat="$repeat" '
function median(list,    n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    if (n == 0) return ""
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function ratio(tree, label, peer,    r, list) {
    list = ""
    for (r = 1; r <= repeat; r++)
        if ((tree, r, label) in wall && (tree, r, peer) in wall && wall[tree, r, peer] > 0)
            list = list " " wall[tree, r, label] / wall[tree, r, peer]
    return list == "" ? "-" : sprintf("%.2f", median(list))
}
function cpuRatio(tree, label,    r, list) {
    list = ""
    for (r = 1; r <= repeat; r++)
        if ((tree, r, label) in cpu && (tree, r, "walk") in cpu && cpu[tree, r, "walk"] > 0)
            list = list " " cpu[tree, r, label] / cpu[tree, r, "walk"]
    return list == "" ? "-" : sprintf("%.2f", median(list))
}
{
    tree = $1; label = $3
    wall[tree, $2, label] = $5
    cpu[tree, $2, label] = $8
    walls[tree, label] = walls[tree, label] " " $5
    if ($6 > rss[tree, label]) rss[tree, label] = $6
    if ($7 > 0) listed[tree, label] = $7
    if (!((tree, label) in seen)) { seen[tree, label] = 1; order[tree, ++count[tree]] = label; kind[tree, label] = $4 }
    if (!(tree in trees)) { trees[tree] = 1; treeOrder[++ntrees] = tree }
}
END {
    printf "%-6s %-20s %8s %7s %7s %7s %7s %7s %8s %9s %8s %s\n", "tree", "scan", "median s", "x walk", "x find", "x du", "x gdu", "x ncdu", "cpu x w", "peak MiB", "B/file", "target"
    for (t = 1; t <= ntrees; t++) {
        tree = treeOrder[t]
        name = tree; sub(".*/", "", name)
        for (i = 1; i <= count[tree]; i++) {
            label = order[tree, i]
            k = kind[tree, label]
            perfile = (tree, label) in listed ? sprintf("%.0f", rss[tree, label] * 1024 / listed[tree, label]) : "-"
            target = k == "few" ? "<= 0.62 x walk" : k == "all" ? "<= 0.85 x walk, <= 150 B/file" : ""
            printf "%-6s %-20s %8.2f %7s %7s %7s %7s %7s %8s %9.1f %8s %s\n", name, label, median(walls[tree, label]),
                ratio(tree, label, "walk"), ratio(tree, label, "find"), ratio(tree, label, "du"),
                ratio(tree, label, "gdu"), ratio(tree, label, "ncdu"), cpuRatio(tree, label), rss[tree, label] / 1024,
                perfile, target
        }
    }
}' "$runs"
