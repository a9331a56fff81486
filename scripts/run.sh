#!/usr/bin/env bash
# Installs what is missing, builds, and starts korvane_desk on the embedded
# local cloud. Without a display it runs under a virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/install-deps.sh"
"$here/build.sh"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
bin="$here/../build/bin/korvane_desk"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under Xvfb (screen :99-style, 1280x720)."
  exec xvfb-run -a -s "-screen 0 1400x800x24" "$bin" "$@"
fi
exec "$bin" "$@"
