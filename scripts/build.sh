#!/usr/bin/env bash
# Configures and builds the `dev` preset into ./build (Ninja, ccache when
# present). KORVANE_WERROR=ON makes warnings errors; KORVANE_JOBS sets the jobs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
cmake --preset dev -DKORVANE_WERROR="${KORVANE_WERROR:-OFF}" >/dev/null
cmake --build --preset dev -j "${KORVANE_JOBS:-$(nproc)}"
