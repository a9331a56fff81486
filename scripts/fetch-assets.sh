#!/usr/bin/env bash
# Fetches the report fonts (Abhaya Libre regular and bold, SIL Open Font
# License) from the npm registry into the asset cache that the build copies
# from. Safe to run again: fonts already in the cache are kept.
set -euo pipefail

cache="${KORVANE_ASSET_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvane/assets}"
fonts="$cache/fonts"
if [[ -s "$fonts/AbhayaLibre-Regular.ttf" && -s "$fonts/AbhayaLibre-Bold.ttf" ]]; then
  echo "fetch-assets: fonts already in $fonts"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent @expo-google-fonts/abhaya-libre >/dev/null)
tarball="$(ls "$work"/*.tgz)"
tar -xzf "$tarball" -C "$work" \
  package/400Regular/AbhayaLibre_400Regular.ttf package/700Bold/AbhayaLibre_700Bold.ttf
mkdir -p "$fonts"
install -m 0644 "$work/package/400Regular/AbhayaLibre_400Regular.ttf" "$fonts/AbhayaLibre-Regular.ttf"
install -m 0644 "$work/package/700Bold/AbhayaLibre_700Bold.ttf" "$fonts/AbhayaLibre-Bold.ttf"
echo "fetch-assets: fonts in $fonts"
