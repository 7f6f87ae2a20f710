#!/usr/bin/env bash
# Fuzzes the version resource reader with libFuzzer (clang, with address and
# undefined-behaviour checks). Not part of ./test.sh.
#   fuzz/run_versioninfo_fuzz.sh [SECONDS]    (default 600)
# Needs clang and libclang-rt-14-dev (apt-get install clang libclang-rt-14-dev).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
work=${FUZZ_WORK:-/tmp/kelvane-fuzz-versioninfo}
mkdir -p "$work/corpus" "$work/seeds"

clang++ -std=c++20 -O1 -g -I"$root/tests/inspect" \
  "$root/fuzz/write_seeds.cpp" "$root/tests/inspect/pefixture.cpp" -o "$work/write_seeds"
"$work/write_seeds" "$work/seeds"

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$root/fuzz/versioninfo_fuzz.cpp" "$root/src/platform/versioninfo.cpp" \
  -o "$work/versioninfo_fuzz"

cd "$work"
./versioninfo_fuzz -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=512 -timeout=5 \
  -print_final_stats=1 corpus seeds
