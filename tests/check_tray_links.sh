#!/usr/bin/env bash
# Fails when Trayline32 reaches beyond the platform layer and the widget
# services: a library of its own (or of its parts) other than those, a source
# of src/traymenu/ that includes anything of core/, app/, the tool folders or
# the command-line tool, or a program file that holds code of Kelvane's
# engines or windows (a strong symbol defined by one of their archives).
set -u
usage="usage: check_tray_links.sh SRC_DIR PROGRAM 'PROGRAM_LIBS' 'PARTS_LIBS' FORBIDDEN_ARCHIVE..."
src=${1:?$usage}
program=${2:?$usage}
program_libs=${3?$usage}
parts_libs=${4?$usage}
shift 4
status=0

for lib in ${program_libs//;/ } ${parts_libs//;/ }; do
  case $lib in
    trayline32_parts | kelvane_platform | kelvane_widgets | kelvane_warnings | Qt6::* | PkgConfig::GIO) ;;
    *)
      echo "Trayline32 links $lib: only kelvane_platform and kelvane_widgets are allowed"
      status=1
      ;;
  esac
done

upward=$(grep -n -E '#[[:space:]]*include[[:space:]]*"(core|app|duplicates|clean|dirhog|daterange|statistics|browse|inspect|cli)/' \
  "$src"/traymenu/*.cpp "$src"/traymenu/*.h)
if [ -n "$upward" ]; then
  echo "Trayline32 sources include Kelvane's engines or windows:"
  echo "$upward"
  status=1
fi

strong() { nm --defined-only -g "$@" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ { print $3 }' | sort -u; }
inside=$(comm -12 <(strong "$program") <(strong "$@"))
if [ -n "$inside" ]; then
  echo "Trayline32 holds code of Kelvane's engines or windows:"
  echo "$inside" | head -20
  status=1
fi

[ $status -eq 0 ] && echo "Trayline32 links only the platform layer and the widget services"
exit $status
