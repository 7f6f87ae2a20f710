#!/usr/bin/env bash
# The file viewer on a 2 GiB text file held in the page cache, against its
# peers: open to first page drawn (target under 100 ms), the full line count
# (target at most 1.2 times `wc -l`), a search for a string that is not there
# (target at most `grep -c`), and the viewer's peak resident memory (target
# under 5% of the file plus 50 MB). Each figure is the best of three runs.
#   bench/viewer_bench.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
work=${2:-/tmp/kelvane-viewer-bench}
bytes=$((2 * 1024 * 1024 * 1024))
absent="kelvane-absent-needle"

cmake -S "$root" -B "$build" -G Ninja -DKELVANE_BUILD_BENCH=ON -DKELVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target viewer_bench >/dev/null
bench="$build/bench/viewer_bench"

mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
file="$work/big.txt"
if [ ! -f "$file" ] || [ "$(stat -c %s "$file")" -ne "$bytes" ]; then
  "$bench" generate "$file" "$bytes"
fi
cat "$file" >/dev/null # into the page cache
cat "$file" >/dev/null

# best WALL CPU: the fastest of three runs of a command, as "wall cpu" seconds.
best() {
  local best_wall="" best_cpu=""
  for _ in 1 2 3; do
    local t
    t=$( { /usr/bin/time -f "%e %U %S" "$@" >/dev/null; } 2>&1 | tail -1)
    local w c
    w=$(echo "$t" | awk '{print $1}')
    c=$(echo "$t" | awk '{print $2 + $3}')
    if [ -z "$best_wall" ] || awk "BEGIN{exit !($w < $best_wall)}"; then best_wall=$w; best_cpu=$c; fi
  done
  echo "$best_wall $best_cpu"
}

# viewer MODE ARGS: the best of three viewer runs, keeping the figures of
# the fastest.
viewer() {
  local best_out="" best_wall=""
  for _ in 1 2 3; do
    local out w
    out=$("$bench" "$@")
    w=$(echo "$out" | awk -v k="$1_wall" '$1 == k {print $2}')
    if [ -z "$best_wall" ] || awk "BEGIN{exit !($w < $best_wall)}"; then best_wall=$w; best_out=$out; fi
  done
  echo "$best_out"
}

field() { echo "$1" | awk -v k="$2" '$1 == k {print $2}'; }
ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }

echo "file: $file ($bytes bytes), load: $(cut -d' ' -f1-3 /proc/loadavg)"

first=$(viewer firstpage "$file")
echo "first page drawn:  $(awk "BEGIN{printf \"%.1f\", $(field "$first" firstpage_wall) * 1000}") ms (target < 100 ms)"

count=$(viewer count "$file")
wc_lines=$(wc -l <"$file")
read -r wc_wall wc_cpu < <(best wc -l "$file")
echo "line count:        $(field "$count" count_lines) lines (wc -l: $wc_lines newlines)"
echo "  viewer $(field "$count" count_wall) s wall, $(field "$count" count_cpu) s cpu; wc -l $wc_wall s wall, $wc_cpu s cpu"
echo "  ratio to wc -l:  $(ratio "$(field "$count" count_wall)" "$wc_wall") wall, $(ratio "$(field "$count" count_cpu)" "$wc_cpu") cpu (target <= 1.2)"

search=$(viewer search "$file" "$absent")
read -r grep_wall grep_cpu < <(best sh -c "grep -c '$absent' '$file' || true")
echo "absent search:     found=$(field "$search" search_found)"
echo "  viewer $(field "$search" search_wall) s wall, $(field "$search" search_cpu) s cpu; grep -c $grep_wall s wall, $grep_cpu s cpu"
echo "  ratio to grep:   $(ratio "$(field "$search" search_wall)" "$grep_wall") wall, $(ratio "$(field "$search" search_cpu)" "$grep_cpu") cpu (target <= 1.0)"

rss_kib=0
for out in "$first" "$count" "$search"; do
  r=$(field "$out" peak_rss_kib)
  [ "$r" -gt "$rss_kib" ] && rss_kib=$r
done
limit_kib=$((bytes / 20 / 1024 + 50 * 1024))
echo "peak resident:     $((rss_kib / 1024)) MiB (target < $((limit_kib / 1024)) MiB)"
