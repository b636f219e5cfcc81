#!/usr/bin/env bash
# Cross-builds the core, the window logic, brindle.exe, brindle-cli.exe and
# their tests for 64-bit Windows (MinGW-w64) and runs the tests under wine:
# the core tests, the window logic's tests, the fuzz corpus replays and the
# windows' test (on a virtual X display) as Windows programs, the zip's
# check, the MSI's test (installed, upgraded and removed by wine's msiexec
# in this prefix), brindle-cli.exe on a console window, and the
# command-line tests from the build machine against brindle-cli.exe. The wine prefix lives in the
# build folder, never in the home folder. Called by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
build=build-win
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# Everything below that starts wine uses the prefix in the build folder.
export WINEPREFIX="$PWD/$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts

echo "== Windows build (MinGW-w64, tests under wine) =="
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.toolchain.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLE_WERROR=ON "${launcher[@]}"
cmake --build "$build" -j "$jobs"

# The command-line tests run on the build machine and start the .exe.
cmake -S . -B "$build/host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLE_WERROR=ON \
  -DBRINDLE_BUILD_UI=OFF -DBRINDLE_BUILD_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON \
  "${launcher[@]}" \
  -DBRINDLE_CLI_WINDOWS_EXE="$PWD/$build/src/cli/brindle-cli.exe" -DBRINDLE_WINE="$wine"
cmake --build "$build/host" -j "$jobs" --target cli_tests

# One wine session for the whole run: started here with its helper
# processes cut off from this script's output (else they hold the tests'
# pipes open and every run waits for them), and ended on the way out.
xvfb_pid=
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# The windowed program's test makes real windows: a virtual X display of its
# own (Xvfb picks a free display number and writes it to a file). Without
# Xvfb the test says it has no display and is skipped.
if command -v Xvfb >/dev/null; then
  display_file="$build/xvfb-display"
  rm -f "$display_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  if [ -s "$display_file" ]; then
    export DISPLAY=":$(head -n1 "$display_file")"
    echo "windows under wine on the virtual display $DISPLAY"
  else
    echo "Xvfb did not start: the window test will be skipped"
  fi
fi

"$wineserver" -p >/dev/null 2>&1 </dev/null || true  # (one may be running already)
"$wine" wineboot >/dev/null 2>&1 </dev/null
# Wine draws the windows' frames and captions itself, as Windows does: there
# is no window manager on the virtual display, and the pictures the window
# test saves show the whole window.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 </dev/null

# Now and then a wine process loses its connection to the wine server
# ("wine client error:0: recvmsg: Connection reset by peer") and its test
# fails for that alone; such a test is run again, up to three times in all.
# A test that fails for a reason of its own fails every time.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --repeat until-pass:3
ctest --test-dir "$build/host" --output-on-failure -j "$jobs" -L cli --repeat until-pass:3
