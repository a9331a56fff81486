#!/bin/sh
# run_fuzz.sh FUZZER SECONDS: seeds a corpus, then fuzzes for SECONDS.
# Skipped (77) when the fuzzer was not built (no clang).
seconds=$2
[ -x "$1" ] || { echo "no fuzzer at $1"; exit 77; }
fuzzer=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
KORVANE_FUZZ_SEEDS="$work/corpus" "$fuzzer" || exit 1
cd "$work" && exec "$fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=30 -print_final_stats=1 corpus
