#!/usr/bin/env bash
# Fails when a source of the platform layer or of an engine (core/ and every
# non-window file of the tool folders) includes a widget, chart or print
# header, or when the shared engine in core/ reaches up into widgets/, app/
# or a tool folder.
set -u
src=${1:?usage: check_engine_includes.sh SRC_DIR}
pattern='#[[:space:]]*include[[:space:]]*[<"](QtWidgets|QtCharts|QtPrintSupport|Q(Widget|Dialog|MainWindow|MessageBox|Application|Printer|PrintDialog|Chart[A-Za-z]*|AbstractButton|PushButton|Label|LineEdit|TableView|TreeView|ListWidget|ComboBox|Menu|ToolTip|StatusBar|ProgressBar|Frame|Layout|BoxLayout|GridLayout|CheckBox|RadioButton|SpinBox|ScrollArea|TextEdit|PlainTextEdit)\b)'
files=$(find "$src/platform" -name '*.[ch]*')
for dir in core app duplicates clean dirhog daterange statistics browse inspect; do
  [ -d "$src/$dir" ] || continue
  files+=$'\n'$(find "$src/$dir" -name '*.[ch]*' ! -name 'frm*' ! -name 'main.cpp')
done
bad=$(echo "$files" | grep -v '^$' | xargs grep -n -E "$pattern" 2>/dev/null)
if [ -n "$bad" ]; then
  echo "Engine or platform sources include widget, chart or print headers:"
  echo "$bad"
  exit 1
fi
upward=$(find "$src/core" -name '*.[ch]*' | xargs grep -n -E \
  '#[[:space:]]*include[[:space:]]*"(widgets|app|duplicates|clean|dirhog|daterange|statistics|browse|inspect|traymenu|cli)/' 2>/dev/null)
if [ -n "$upward" ]; then
  echo "The shared engine in core/ includes code from a layer above it:"
  echo "$upward"
  exit 1
fi
echo "engine and platform sources are free of widget headers; core/ includes only core/ and platform/"
