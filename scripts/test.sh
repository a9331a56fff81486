#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test;
# then builds the store's, the engine's and the records' tests under
# AddressSanitizer and UndefinedBehaviorSanitizer (the `asan` preset) and runs
# them. Arguments go to the first ctest (e.g. -L cloud); with arguments, or with
# KORVANE_SKIP_ASAN=1, the sanitizer run is left out.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top="$here/.."
jobs=${KORVANE_JOBS:-$(nproc)}
"$here/install-deps.sh"
KORVANE_WERROR=ON "$here/build.sh"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
(cd "$top/build" && ctest --output-on-failure -j "$jobs" "$@")

if [ $# -eq 0 ] && [ "${KORVANE_SKIP_ASAN:-0}" != 1 ]; then
  cd "$top"
  cmake --preset asan -DKORVANE_WERROR=ON >/dev/null
  cmake --build --preset asan -j "$jobs" --target korvane_tests_cloud korvane_tests_engine korvane_tests_records
  ctest --preset asan -j "$jobs"
fi
