#!/usr/bin/env bash
# The store, its tools and the store's tests load no Qt Gui or Widgets.
# Usage: no_gui_test.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
  if found=$(ldd "$program" | grep -E 'libQt6(Widgets|Gui)\.so'); then
    echo "$(basename "$program") loads: $found"
    status=1
  else
    echo "$(basename "$program"): no Qt Gui or Widgets"
  fi
done
exit $status
