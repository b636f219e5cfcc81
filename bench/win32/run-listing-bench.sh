#!/usr/bin/env bash
# Times brindle.exe's main window listing one directory of 10,000 and of
# 100,000 entries under wine, on a virtual X display of its own (Xvfb), with
# the wine prefix in the build folder as scripts/test-windows.sh keeps it.
# Prints, per count, the core's reading of the records alone and the window's
# listing from the click on the node until every row is in the list and the
# list has painted (fastest and median of RUNS).
#
# Usage: bench/win32/run-listing-bench.sh [BUILD_DIR] [RUNS] [ENTRIES...]
#   BUILD_DIR  the Windows build (default: build-win); its target
#              win32_listing_bench is built first
#   RUNS       timed listings per count (default: 5)
#   ENTRIES    the directory sizes (default: 10000 100000)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build-win}
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "run-listing-bench: $build is not configured; run scripts/test-windows.sh first" >&2
  exit 1
fi
cmake --build "$build" --target win32_listing_bench -j 2 >/dev/null

wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX="$PWD/$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

xvfb_pid=
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

if ! command -v Xvfb >/dev/null; then
  echo "run-listing-bench: Xvfb is missing; run scripts/install-deps.sh" >&2
  exit 1
fi
display_file="$build/xvfb-display-bench"
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
if [ ! -s "$display_file" ]; then
  echo "run-listing-bench: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$display_file")"

"$wineserver" -p >/dev/null 2>&1 </dev/null || true
"$wine" wineboot >/dev/null 2>&1 </dev/null
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 </dev/null

echo "brindle.exe listing one directory under wine ($("$wine" --version 2>/dev/null || echo wine))"
"$wine" "$build/bench/win32/win32_listing_bench.exe" "$runs" "$@" </dev/null
