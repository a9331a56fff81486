#!/usr/bin/env bash
# Start-up figures: korvane_desk from exec to its first frame, and to the first
# frame of the sign-in screen (cloud client initialised, local project opened,
# first authentication state received), next to a bare Qt window of the same
# size started the same way. For each program: the wall time, the CPU time
# (user + system) and the peak resident memory, from the kernel's accounting
# of the finished process; medians of the runs, the three programs in turn.
# Usage: bench/startup.sh [runs] [build folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
build=$(cd "${2:-$top/build}" && pwd)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# A local project of its own, so the user's is never touched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
printf '{"backend": "local", "localProjectDir": "%s/project"}\n' "$work" > "$work/settings.json"
export KORVANE_SETTINGS="$work/settings.json"

figures=$build/bench/process_figures
bare_cmd=("$build/bench/bare_window")
first_frame=(env KORVANE_EXIT_AFTER_FIRST_FRAME=1 "$build/bin/korvane_desk")
sign_in=(env KORVANE_EXIT_AT_SIGN_IN_FRAME=1 "$build/bin/korvane_desk")
# Warm the caches (and create the project) once.
"$figures" "${bare_cmd[@]}" >/dev/null
"$figures" "${first_frame[@]}" >/dev/null
"$figures" "${sign_in[@]}" >/dev/null
# The three programs take turns, so that a change in the machine's load
# falls on all of them alike. Each line: wall us, CPU us, peak KiB.
: > "$work/bare"; : > "$work/desk"; : > "$work/login"
for _ in $(seq "$runs"); do
  "$figures" "${bare_cmd[@]}" >> "$work/bare"
  "$figures" "${first_frame[@]}" >> "$work/desk"
  "$figures" "${sign_in[@]}" >> "$work/login"
done

# median FILE COLUMN
median() { cut -d' ' -f"$2" "$1" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ms() { awk -v v="$1" 'BEGIN {printf "%.1f ms", v / 1000}'; }
mib() { awk -v v="$1" 'BEGIN {printf "%.1f MiB", v / 1024}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

printf '%-28s %12s %12s %12s\n' "median of $runs" "wall" "CPU" "peak RSS"
for p in bare desk login; do
  case $p in
    bare) name="bare Qt window" ;;
    desk) name="korvane_desk first frame" ;;
    login) name="korvane_desk sign-in screen" ;;
  esac
  printf '%-28s %12s %12s %12s\n' "$name" "$(ms "$(median "$work/$p" 1)")" "$(ms "$(median "$work/$p" 2)")" \
    "$(mib "$(median "$work/$p" 3)")"
done
for col in 1:wall 2:CPU 3:"peak RSS"; do
  c=${col%%:*}
  bare=$(median "$work/bare" "$c")
  printf 'ratio %-10s first frame %s, sign-in screen %s\n' "${col#*:}:" \
    "$(ratio "$(median "$work/desk" "$c")" "$bare")" "$(ratio "$(median "$work/login" "$c")" "$bare")"
done
