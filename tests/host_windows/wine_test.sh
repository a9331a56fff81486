#!/bin/bash
# korvane_desk.exe under Wine and Xvfb, against the stand-in engine and plug-ins
# (see host/windows/stand_in/engine.cpp for the trace and the switches).
# Usage: wine_test.sh <folder with the cross-built binaries>
# Exit 77 (skipped) when Wine or the MinGW-w64 compiler is missing.
set -u

bin=${1:?folder of the cross-built binaries}
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null ||
   ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
  echo "skipped: wine or x86_64-w64-mingw32-g++ missing"
  exit 77
fi
for f in korvane_desk.exe veyra_engine.dll dwmapi.dll spawn.exe host_windows_tests.exe; do
  [ -f "$bin/$f" ] || { echo "FAIL: $bin/$f was not built"; exit 1; }
done

# Every Wine call runs inside one X server: a large screen, so that the window
# at 168 DPI is not clamped to the desktop.
if [ -z "${KORVANE_WINE_XVFB:-}" ]; then
  KORVANE_WINE_XVFB=1 exec xvfb-run -a -s "-screen 0 2600x1500x24" "$0" "$@"
fi

started=$SECONDS
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
log=$work/wine.log
cleanup() {
  timeout 20 wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# Wine's background services inherit the output of the process that starts
# them: start them with output to a file, never to the test's pipe.
quiet() { timeout "$@" </dev/null >>"$log" 2>&1; }
# The Windows form of a path, through Wine's Z: drive (no wine call needed).
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
quiet 120 wineboot -i || { echo "FAIL: wineboot"; cat "$log"; exit 1; }
quiet 60 wineserver -w
# A virtual desktop: without a window manager, closing a window takes seconds.
cat >"$work/desktop.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="2560x1440"
REG
quiet 30 wine regedit /S "$(winpath "$work/desktop.reg")"
quiet 60 wineserver -w
quiet 10 wineserver -p
quiet 30 wine cmd /c exit 0
echo "prefix ready after $((SECONDS - started)) s"

failures=0
pass() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
check() { # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
same() { [ "$1" == "$2" ] || { echo "     got:      $1"; echo "     expected: $2"; return 1; }; }

theme_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
set_theme() { # 0, 1 or missing
  if [ "$1" == missing ]; then
    quiet 30 wine reg delete "$theme_key" /v AppsUseLightTheme /f
  else
    quiet 30 wine reg add "$theme_key" /v AppsUseLightTheme /t REG_DWORD /d "$1" /f
  fi
}

desk_exe=$(winpath "$bin/korvane_desk.exe")
# run NAME [VAR=value...] -- [wine command...]: runs with a fresh trace in
# $trace and the exit code in $rc.
run() {
  local name=$1; shift
  local vars=()
  while [ "$1" != "--" ]; do vars+=("$1"); shift; done
  shift
  trace=$work/$name.trace
  rm -f "$trace"
  local t0=$SECONDS
  env KORVANE_TRACE="$(winpath "$trace")" WINEDLLOVERRIDES="$WINEDLLOVERRIDES;dwmapi=n,b" \
    "${vars[@]}" timeout 30 wine "$@" </dev/null >>"$log" 2>&1
  rc=$?
  elapsed=$((SECONDS - t0))
  touch "$trace"
}
desk() { local name=$1; shift; run "$name" "$@"; }
events() { grep -v '^offer ' "$trace"; }
count() { grep -c -- "$1" "$trace"; }
field() { # line prefix, field name: value of name=... on the first matching line
  grep -m1 "^$1 " "$trace" | tr ' ' '\n' | sed -n "s/^$2=//p"
}
args_of() { grep '^arg ' "$trace" | tr '\n' ' '; }

# --- The executable itself --------------------------------------------------
objdump=x86_64-w64-mingw32-objdump
exports=$($objdump -p "$bin/korvane_desk.exe" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          grep -o '[A-Za-z]*RegisterWithRegistrar' | sort | tr '\n' ' ')
check "the program exports the four cloud bridge registrations" same "$exports" \
  "CloudAppPluginRegisterWithRegistrar CloudAuthPluginRegisterWithRegistrar CloudDocumentsPluginRegisterWithRegistrar CloudStoragePluginRegisterWithRegistrar "
imports=$($objdump -p "$bin/korvane_desk.exe" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')
for dll in veyra_engine file_selection_plugin printing_plugin sql_plugin pdf_viewer_plugin url_launcher_plugin; do
  check "$dll.dll is bound at load time" grep -q "$dll.dll" <<<"$imports"
done
check "no runtime DLL beside the program" bash -c "! grep -qiE 'libstdc|libgcc|winpthread' <<<'$imports'"
# The resources decompiled; quotes inside strings come out doubled.
rc_text=$(x86_64-w64-mingw32-windres -J coff -O rc -i "$bin/korvane_desk.exe" 2>/dev/null | sed 's/""/"/g')
check "icon group 101" grep -q '^101 14 /\* RT_GROUP_ICON' <<<"$rc_text"
check "manifest resource 1" grep -q '^1 24 /\* RT_MANIFEST' <<<"$rc_text"
for want in 'level="asInvoker"' 'uiAccess="false"' '>PerMonitorV2<' \
            '8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a' '1f676c76-80e1-4239-95bb-83d0f6d0da78' \
            '4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38' '35138b9a-5d96-4fbd-8e2d-a2440225f93a'; do
  check "manifest: $want" grep -q -- "$want" <<<"$rc_text"
done
for want in 'FILEVERSION 1, 0, 1, 4' 'PRODUCTVERSION 1, 0, 1, 4' 'BLOCK "040904e4"' \
            'VALUE "FileVersion", "1.0.1+4' 'VALUE "ProductVersion", "1.0.1+4' \
            'VALUE "FileDescription", "korvane_desk' 'VALUE "InternalName", "korvane_desk' \
            'VALUE "ProductName", "korvane_desk' 'VALUE "OriginalFilename", "korvane_desk.exe' \
            'VALUE "CompanyName"' 'VALUE "LegalCopyright"' 'VALUE "Translation", 0x409, 1252'; do
  check "version block: $want" grep -qF -- "$want" <<<"$rc_text"
done

# --- Unit tests of the window base -----------------------------------------
timeout 60 wine "$bin/host_windows_tests.exe" </dev/null >"$work/unit.log" 2>&1
unit_rc=$?
check "Win32Window and WideToUtf8 unit tests under Wine" same "$unit_rc" 0
[ "$unit_rc" -eq 0 ] || cat "$work/unit.log"

# --- A whole run ------------------------------------------------------------
set_theme 0
desk main KORVANE_STANDIN_AFTER_FRAME=resize,fontchange,colorchange,activate,close -- "$bin/korvane_desk.exe"
check "closed window: exit code 0" same "$rc" 0
check "no argument: empty list, no array" same "$(field engine_create argc) $(field engine_create argv) $(args_of)" "0 null "
check "engine project from data" same \
  "$(field engine_create assets) $(field engine_create icu) $(field engine_create module) $(field engine_create entry_point) $(field engine_create options)" \
  'data\veyra_assets data\icudtl.dat data\app.so [] 0,0'
check "nine registrars in the fixed order" same "$(grep '^registrar ' "$trace" | cut -d' ' -f2 | tr '\n' ' ')" \
  "CloudDocumentsPlugin FileSelectionPlugin CloudAuthPlugin CloudAppPlugin CloudStoragePlugin PrintingPlugin SqlDatabasePlugin PdfViewerPlugin UrlLauncherPlugin "
check "each registration gets its own registrar" same \
  "$(grep '^registrar ' "$trace" | cut -d' ' -f2,3)" "$(grep '^plugin ' "$trace" | cut -d' ' -f2,3)"
check "registrations before the view is parented and before any frame" same \
  "$(grep '^registrar ' "$trace" | cut -d' ' -f4,5 | sort -u)" "parented=0 frames=0"
order=$(events | cut -d' ' -f1 | uniq | tr '\n' ' ')
check "registrations, then callback, redraw, frame, show" \
  grep -q 'registrar plugin view_focus set_next_frame_callback force_redraw frame next_frame_callback window_shown after_first_frame' <<<"$order"
check "hidden until the first frame" same "$(field frame host_visible)" 0
check "shown exactly once" same "$(count '^window_shown')" 1
check "shown in its normal size at 96 DPI" same \
  "$(field after_first_frame window) $(field after_first_frame visible) $(field after_first_frame iconic) $(field after_first_frame zoomed)" \
  "10,10,1280,720 1 0 0"
check "view created at the client size" same "$(sed -n 's/^view_create //p' "$trace" | tr x ,)" "$(field after_first_frame client)"
check "child covers the client area" same "$(field after_first_frame child)" "0,0,$(field after_first_frame client)"
check "after a resize the child covers the new client area" same \
  "$(field resized child)" "0,0,$(field resized client)"
check "WM_FONTCHANGE offered, then fonts reloaded" same \
  "$(sed -n '/^action fontchange/,/^action colorchange/p' "$trace" | grep -E '^(offer 0x001d|reload_fonts)' | tr '\n' ' ')" \
  "offer 0x001d reload_fonts "
check "activation gives the view the focus" same "$(field activated focus)" 1
check "AppsUseLightTheme 0: dark mode set, again on a colour change" same \
  "$(grep '^dwm_set_attribute' "$trace" | cut -d' ' -f2-4 | sort -u) $(count '^dwm_set_attribute')" "20 value=1 size=4 2"
check "engine shut down at close" grep -q '^shutdown' "$trace"

# --- Claimed messages never reach the base handling -------------------------
desk claimed KORVANE_STANDIN_CLAIM=0x0005,0x0006,0x001d,0x0320 \
  KORVANE_STANDIN_AFTER_FRAME=resize,fontchange,colorchange,activate,close -- "$bin/korvane_desk.exe"
check "claimed: exit code 0" same "$rc" 0
check "claimed WM_SIZE: the child keeps its size" bash -c "[ '$(field resized child)' != '0,0,$(field resized client)' ]"
check "claimed WM_FONTCHANGE: no reload" same "$(count '^reload_fonts')" 0
check "claimed colour change: no theme update" same "$(count '^dwm_set_attribute')" 1
check "claimed WM_ACTIVATE: no focus change" same "$(field activated focus)" 0

# --- Theme --------------------------------------------------------------------
set_theme 1
desk light KORVANE_STANDIN_AFTER_FRAME=close -- "$bin/korvane_desk.exe"
check "AppsUseLightTheme 1: dark mode set false" same "$(grep '^dwm_set_attribute' "$trace" | cut -d' ' -f2-4)" "20 value=0 size=4"
set_theme missing
desk no_theme KORVANE_STANDIN_AFTER_FRAME=close -- "$bin/korvane_desk.exe"
check "AppsUseLightTheme missing: no call" same "$(count '^dwm_set_attribute')" 0

# --- Arguments ------------------------------------------------------------------
desk args KORVANE_STANDIN_AFTER_FRAME=close -- "$bin/korvane_desk.exe" a "" c
check "a \"\" c: three arguments, the second empty" same "$(field engine_create argc) $(args_of)" "3 arg [a] arg [] arg [c] "
desk surrogate KORVANE_STANDIN_AFTER_FRAME=close -- "$bin/spawn.exe" "$desk_exe" x 'a\uD800b' z
check "unpaired surrogate: empty in its place" same "$rc $(args_of)" "0 arg [x] arg [] arg [z] "

# --- Geometry -------------------------------------------------------------------
for geometry in "96 10,10,1280,720" "120 12,12,1600,900" "144 15,15,1920,1080" "168 17,17,2240,1260"; do
  read -r dpi want <<<"$geometry"
  desk "dpi$dpi" KORVANE_STANDIN_DPI="$dpi" KORVANE_STANDIN_AFTER_FRAME=close -- "$bin/korvane_desk.exe"
  check "$dpi DPI: window at $want" same "$rc $(field after_first_frame window)" "0 $want"
done

# --- Failures -------------------------------------------------------------------
for part in engine view; do
  desk "fail_$part" KORVANE_STANDIN_FAIL="$part" -- "$bin/korvane_desk.exe"
  check "$part cannot be created: exit code 1 at once" same "$rc $((elapsed < 10))" "1 1"
  check "$part cannot be created: no window shown, no plug-in, no frame" same \
    "$(count '^window_shown') $(count '^registrar') $(count '^frame') $(count "^${part}_create_failed")" "0 0 0 1"
done

[ "$failures" -eq 0 ] || { echo "--- wine log"; tail -n 40 "$log"; }
echo "wine test: $((SECONDS - started)) s, $failures failure(s)"
[ "$failures" -eq 0 ]
