#!/usr/bin/env bash
# Start-up time: korvane_desk from exec to its first frame, and to the first
# frame of the sign-in screen (cloud client initialised, local project opened,
# first authentication state received), next to a bare Qt window of the same
# size started the same way. Usage: bench/startup.sh [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
# A local project of its own, so the user's is never touched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '{"backend": "local", "localProjectDir": "%s/project"}\n' "$work" > "$work/settings.json"
export KORVANE_SETTINGS="$work/settings.json"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Microseconds of one run of the command.
once() {
  s=$(date +%s%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s%N)
  echo $(( (e - s) / 1000 ))
}
bare_cmd=("$top/build/bench/bare_window")
first_frame=(env KORVANE_EXIT_AFTER_FIRST_FRAME=1 "$top/build/bin/korvane_desk")
sign_in=(env KORVANE_EXIT_AT_SIGN_IN_FRAME=1 "$top/build/bin/korvane_desk")
once "${bare_cmd[@]}" >/dev/null   # warm caches
once "${first_frame[@]}" >/dev/null
once "${sign_in[@]}" >/dev/null
# The three programs take turns, so that a change in the machine's load
# falls on all of them alike.
: > "$work/bare"; : > "$work/desk"; : > "$work/login"
for _ in $(seq "$runs"); do
  once "${bare_cmd[@]}" >> "$work/bare"
  once "${first_frame[@]}" >> "$work/desk"
  once "${sign_in[@]}" >> "$work/login"
done
bare=$(median < "$work/bare")
desk=$(median < "$work/desk")
login=$(median < "$work/login")
echo "bare Qt window:            ${bare} us (median of $runs)"
echo "korvane_desk first frame:  ${desk} us (median of $runs)"
echo "korvane_desk sign-in:      ${login} us (median of $runs)"
awk -v d="$desk" -v b="$bare" 'BEGIN {printf "ratio first frame:         %.2f\n", d / b}'
awk -v d="$login" -v b="$bare" 'BEGIN {printf "ratio sign-in screen:      %.2f\n", d / b}'
