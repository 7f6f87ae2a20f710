#!/usr/bin/env bash
# Fails when a C++ source or header of the project differs from what
# .clang-format asks for, naming each file and line.  Fix with
#   clang-format -i FILE
set -u
root=${1:?usage: check_format.sh PROJECT_DIR}
cd "$root" || exit 2
mapfile -d '' files < <(find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null)
if [ ${#files[@]} -eq 0 ]; then
  echo "no sources found under $root"
  exit 2
fi
if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "These files are not formatted as .clang-format asks (run clang-format -i on them):"
  echo "$out" | grep -E '^[^ ].*: (warning|error):' | sed 's/: \(warning\|error\): .*//' | cut -d: -f1 | sort -u
  echo
  echo "$out"
  exit 1
fi
echo "${#files[@]} sources are formatted as .clang-format asks"
