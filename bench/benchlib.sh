# Shared by the scripts that time kelvane-cli commands against find and a
# bare walk: the generated tree, the walk yardstick, a warm cache and the
# best of a few runs. Source it after setting root (the tree) and repeat.

make_tree=${MAKE_TREE:-/work/shared/bench/make_tree.py}
walk_src=${WALK_LIMIT_SRC:-/work/shared/bench/walk_limit.cpp}
walk=/tmp/walk_limit

[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }

# Generates the tree of 1,000,000 files in 50,000 folders when it is
# missing; a finished tree is marked ROOT.done.
prepare_tree() {
    if [ ! -e "$root.done" ]; then
        rm -rf "$root"
        mkdir -p "$(dirname "$root")"
        echo "generating $root (takes a few minutes)..." >&2
        python3 "$make_tree" "$root" 1000000 50000 >&2
        touch "$root.done"
    fi
    if [ ! -x "$walk" ] || [ "$walk_src" -nt "$walk" ]; then
        g++ -O2 -std=c++20 -pthread -o "$walk" "$walk_src"
    fi
    # Warm the cache: every later run reads the tree from memory.
    find "$root" -printf '%s %T@ %A@ %p\n' > /dev/null
    "$walk" "$root" > /dev/null
}

bench_stats=$(mktemp)
bench_err=$(mktemp)
trap 'rm -f "$bench_stats" "$bench_err"' EXIT

# best_of LABEL CMD...: runs the command REPEAT times (stdout discarded) and
# sets best_wall (seconds) and best_rss (KiB) to the fastest run; the last
# run's standard error stays in $bench_err.
best_of() {
    local label=$1
    shift
    best_wall=""
    best_rss=""
    for _ in $(seq "$repeat"); do
        /usr/bin/time -o "$bench_stats" -f '%e %M' "$@" > /dev/null 2> "$bench_err"
        read -r wall rss < "$bench_stats"
        if [ -z "$best_wall" ] || awk "BEGIN{exit !($wall < $best_wall)}"; then
            best_wall=$wall
            best_rss=$rss
        fi
    done
    printf '%-12s %8.2f s %10d KiB\n' "$label" "$best_wall" "$best_rss"
}
