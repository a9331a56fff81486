#!/usr/bin/env bash
# Checks the layering of app/: no area includes or links another area, and no
# lower library links an area. Links are read from CMake's dependency graph
# (cmake --graphviz) of a fresh configure; includes from the sources.
# Usage: scripts/check-layers.sh [scratch folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
scratch=${1:-$(mktemp -d)}
mkdir -p "$scratch"
areas=(accounts timetable calendar planning scheduling reports analytics staff community)
lower=(korvane_main korvane_routes korvane_l10n korvane_pdf korvane_toolkit korvane_services korvane_cloud_client
  korvane_functions_client korvane_plugin_clients korvane_deployment veyra_core veyra_engine)
status=0

# Includes: an area's files name no other area's headers. The reports folder
# also holds the PDF library, whose headers every area may include.
pdf_headers=$(awk '/add_library\(korvane_pdf/,/\)/' "$top/app/reports/CMakeLists.txt" 2>/dev/null |
  grep -oE '[a-z_0-9]+\.h' | sed 's|^|reports/|' || true)
for area in "${areas[@]}"; do
  [ -d "$top/app/$area" ] || continue
  for other in "${areas[@]}"; do
    [ "$other" = "$area" ] && continue
    while IFS= read -r hit; do
      [ -z "$hit" ] && continue
      header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$hit")
      if [ "$other" = reports ] && grep -qxF "$header" <<<"$pdf_headers"; then
        continue
      fi
      echo "sideways include: $hit"
      status=1
    done < <(grep -rnE "#include \"$other/" "$top/app/$area" || true)
  done
done

# Links: the graph of a configure without tests and benchmarks.
cmake -S "$top" -B "$scratch/configure" -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCHMARKS=OFF \
  --graphviz="$scratch/deps.dot" >/dev/null
declare -A label
while read -r node name; do label[$node]=$name; done < <(
  sed -nE 's/^ *"(node[0-9]+)" \[ label = "([^"]+)".*/\1 \2/p' "$scratch/deps.dot")
is_area() { [[ " ${areas[*]/#/korvane_} " == *" $1 "* ]]; }
is_lower() { [[ " ${lower[*]} " == *" $1 "* ]]; }
while read -r from to; do
  a=${label[$from]:-}; b=${label[$to]:-}
  if is_area "$b" && { is_area "$a" || is_lower "$a"; } && [ "$a" != "$b" ]; then
    echo "sideways or upward link: $a -> $b"
    status=1
  fi
done < <(sed -nE 's/^ *"(node[0-9]+)" -> "(node[0-9]+)".*/\1 \2/p' "$scratch/deps.dot")

[ $status -eq 0 ] && echo "layers: areas depend only downward"
exit $status
