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
lower=(korvane_main korvane_routes korvane_l10n korvane_pdf korvane_ai_plans korvane_toolkit korvane_services
  korvane_sound korvane_cloud_client korvane_functions_client korvane_plugin_clients korvane_deployment veyra_core
  veyra_engine)
status=0

# Includes: an area's files name no other area's headers. Two area folders
# also hold a lower library whose headers every area may include: the PDF
# library in reports/ and the AI lesson plans in planning/ai/.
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
      if [[ "$other" = planning && "$header" == planning/ai/* ]]; then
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

# korvane_main and the store reach no Qt Widgets, not even through a library.
declare -A edges
while read -r from to; do edges[$from]+=" $to"; done < <(
  sed -nE 's/^ *"(node[0-9]+)" -> "(node[0-9]+)".*/\1 \2/p' "$scratch/deps.dot")
reaches_widgets() {
  local -A seen=()
  local queue=("$1") node next
  while [ ${#queue[@]} -gt 0 ]; do
    node=${queue[0]}; queue=("${queue[@]:1}")
    [ "${label[$node]:-}" = Qt6::Widgets ] && return 0
    for next in ${edges[$node]:-}; do
      [ -n "${seen[$next]:-}" ] || { seen[$next]=1; queue+=("$next"); }
    done
  done
  return 1
}
for node in "${!label[@]}"; do
  case ${label[$node]} in
  korvane_main | korvane_cloud_client | cloud_local_documents | cloud_local_auth | korvane_admin | veyra_core)
    if reaches_widgets "$node"; then
      echo "links Qt Widgets: ${label[$node]}"
      status=1
    fi
    ;;
  esac
done

[ $status -eq 0 ] && echo "layers: areas depend only downward"
exit $status
