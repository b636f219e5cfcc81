#!/usr/bin/env bash
# Installs what is missing, builds, and starts the windowed program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"

if [ ! -x build/src/ui/qt/brindle ]; then
  echo "The windowed program is not part of this build yet; the core and its tests are built."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so brindle cannot open its window."
  echo "Run this command from a desktop session; the program is built at build/src/ui/qt/brindle."
  exit 1
fi
exec build/src/ui/qt/brindle "$@"
