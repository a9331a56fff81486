#!/usr/bin/env bash
# Start-up time: korvane_desk from exec to its first frame, next to a bare Qt
# window of the same size started the same way. Usage: bench/startup.sh [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
export KORVANE_EXIT_AFTER_FIRST_FRAME=1

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {
  for _ in $(seq "$runs"); do
    s=$(date +%s%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s%N)
    echo $(( (e - s) / 1000 ))
  done | median
}
"$top/build/bench/bare_window" >/dev/null 2>&1 || true   # warm caches
"$top/build/bin/korvane_desk" >/dev/null 2>&1 || true
bare=$(measure "$top/build/bench/bare_window")
desk=$(measure "$top/build/bin/korvane_desk")
echo "bare Qt window:  ${bare} us (median of $runs)"
echo "korvane_desk:    ${desk} us (median of $runs)"
awk -v d="$desk" -v b="$bare" 'BEGIN {printf "ratio:           %.2f\n", d / b}'
