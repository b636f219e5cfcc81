#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing, benchmarking,
# fuzzing and packaging Brindle need (the last groups check the installed
# files and build the .deb, and cross-build brindle-cli for Windows and test
# it under wine, with its MSI made by wixl and msitools; a window manager,
# xdotool and ImageMagick drive and photograph the windows on a virtual
# display). Packages that are already
# installed are skipped, so running it again is cheap. Uses sudo when not
# run as root.
set -euo pipefail

packages=(
  cmake
  g++
  make
  pkg-config
  qt6-base-dev
  libxcb1-dev
  libgl-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  clang
  libclang-rt-14-dev
  clang-format
  fonts-dejavu-core
  fonts-liberation2
  libcli11-dev
  nlohmann-json3-dev
  hyperfine
  time
  desktop-file-utils
  appstream
  shared-mime-info
  man-db
  dpkg-dev
  file
  libfuse3-dev
  fuse3
  g++-mingw-w64-x86-64-posix
  googletest
  wine64
  wixl
  msitools
  xvfb
  openbox
  xdotool
  imagemagick
  ccache
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed already"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
else
  sudo_cmd=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
