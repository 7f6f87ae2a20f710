#!/bin/bash
# Peak memory of every walking kelvane-cli command on a chain of folders
# ("d" in "d" in ...) with one file at the bottom, at several depths: it
# should grow in proportion to the depth. Prints one line per command, the
# peak resident size in KiB at each depth, and the exit status of each run
# (a crash shows as a signal number above 128). "dirhogs --all" is left out:
# its result is a line per folder naming the folder's whole path, which on a
# chain is itself in the square of the depth (10 GB at 100,000 levels).
#
# Usage: bench/deep_tree_memory.sh [KELVANE_CLI] [DEPTH...]
#   KELVANE_CLI  default: build/src/kelvane-cli of this checkout
#   DEPTH        default: 10000 100000
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$here/build/src/kelvane-cli}
shift || true
depths=("$@")
[ ${#depths[@]} -gt 0 ] || depths=(10000 100000)
[ -x "$cli" ] || { echo "no kelvane-cli at $cli" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }

# A memory file system when there is one: removing 100,000 folders from a
# disk that discards each freed block takes minutes.
parent=${TMPDIR:-/tmp}
[ -z "${TMPDIR:-}" ] && [ -w /dev/shm ] && parent=/dev/shm
work=$(mktemp -d "$parent/kelvane-deep-bench-XXXXXX")
stats=$(mktemp)
trap 'rm -rf "$work"; rm -f "$stats"' EXIT

# Each level is made from the one above: no path is ever longer than a name.
make_chain() {
    python3 - "$1" "$2" <<'PY'
import os, sys
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_DIRECTORY)
for _ in range(int(sys.argv[2])):
    os.mkdir("d", dir_fd=fd)
    nxt = os.open("d", os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW, dir_fd=fd)
    os.close(fd)
    fd = nxt
f = os.open("bottom.txt", os.O_WRONLY | os.O_CREAT, 0o600, dir_fd=fd)
os.write(f, b"bottom\n")
PY
}

commands=(
    "dups --match 0 --size 0"
    "hogs --size 0"
    "dates --by modified --after --date 1980-01-01"
    "clean --types *.txt"
    "dirhogs --main"
    "stats --all"
)

declare -A peak
for depth in "${depths[@]}"; do
    root=$work/$depth
    mkdir "$root"
    make_chain "$root" "$depth"
    for c in "${commands[@]}"; do
        set -f # the command's words split, never expanded as file names
        # shellcheck disable=SC2086
        /usr/bin/time -v -o "$stats" "$cli" $c "$root" >/dev/null 2>&1
        status=$?
        set +f
        rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$stats")
        peak["$c,$depth"]="${rss:-?} (exit $status)"
    done
    rm -rf "$root"
done

printf '%-48s' "command \\ depth"
for depth in "${depths[@]}"; do printf '%24s' "$depth"; done
echo
for c in "${commands[@]}"; do
    printf '%-48s' "$c"
    for depth in "${depths[@]}"; do printf '%24s' "${peak["$c,$depth"]}"; done
    echo
done
echo "(peak resident size in KiB)"
