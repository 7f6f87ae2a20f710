#!/usr/bin/env bash
# Fails when a source of the platform layer or of an engine (every non-window
# file of app/ and the tool folders) includes a widget, chart or print header.
set -u
src=${1:?usage: check_engine_includes.sh SRC_DIR}
pattern='#[[:space:]]*include[[:space:]]*[<"](QtWidgets|QtCharts|QtPrintSupport|Q(Widget|Dialog|MainWindow|MessageBox|Application|Printer|PrintDialog|Chart[A-Za-z]*|AbstractButton|PushButton|Label|LineEdit|TableView|TreeView|ListWidget|ComboBox|Menu|ToolTip|StatusBar|ProgressBar|Frame|Layout|BoxLayout|GridLayout|CheckBox|RadioButton|SpinBox|ScrollArea|TextEdit|PlainTextEdit)\b)'
files=$(find "$src/platform" -name '*.[ch]*')
for dir in app duplicates clean dirhog daterange statistics browse inspect; do
  [ -d "$src/$dir" ] || continue
  files+=$'\n'$(find "$src/$dir" -name '*.[ch]*' ! -name 'frm*' ! -name 'main.cpp')
done
bad=$(echo "$files" | grep -v '^$' | xargs grep -n -E "$pattern" 2>/dev/null)
if [ -n "$bad" ]; then
  echo "Engine or platform sources include widget, chart or print headers:"
  echo "$bad"
  exit 1
fi
echo "engine and platform sources are free of widget headers"
