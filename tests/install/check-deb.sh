#!/usr/bin/env bash
# Builds the Debian package from this build folder (cpack -G DEB, into a
# temporary folder) and checks it: its files, its dependencies as
# dpkg-shlibdeps found them, no maintainer scripts, programs that run, and an
# install and a purge in an empty dpkg root that leave nothing behind.
#
# Usage: check-deb.sh BUILD_DIR VERSION
source "$(dirname "$0")/common.sh" "$@"

step "cpack -G DEB" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out"
debs=("$work/out"/brindle_"$version"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "expected one brindle_${version}_ARCH.deb, found: $(ls "$work/out")"
  finish
fi
deb=${debs[0]}
pass "cpack made ${deb##*/}"

# The package's files are the installation's, under /usr.
same_lines "package contents (dpkg-deb -c)" "$(expected_files | sed 's|^|./usr/|')" \
  "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort)"

# Control data.
field() { dpkg-deb -f "$deb" "$1"; }
same_lines "package name" "brindle" "$(field Package)"
same_lines "package version" "$version" "$(field Version)"
same_lines "section" "utils" "$(field Section)"
[[ $(field Maintainer) == *"<"*@*">" ]] && pass "maintainer: $(field Maintainer)" ||
  fail "no maintainer address: $(field Maintainer)"
[[ $(field Description) == *"Dunmarrow 1"* ]] && pass "description" ||
  fail "description: $(field Description)"
[[ $(field Description) == *"repack"*"mount"* ]] && pass "description names repack and mount" ||
  fail "description leaves out writing and mounting: $(field Description)"
same_lines "recommends" "fuse3" "$(field Recommends)"
depends=$(field Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] &&
    pass "depends on $library" || fail "Depends lacks $library: $depends"
done

# No maintainer scripts and no configuration files: nothing runs at install
# or removal but the triggers of the desktop's caches, and nothing stays.
same_lines "control members" "$(printf '%s\n' ./control ./md5sums)" \
  "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | LC_ALL=C sort)"

# The packaged programs run, stripped of their debugging data.
dpkg-deb -x "$deb" "$work/unpacked"
same_lines "packaged brindle-cli --version" "brindle-cli $version" \
  "$("$work/unpacked/usr/bin/brindle-cli" --version)"
same_lines "packaged brindle --version" "brindle $version" \
  "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/unpacked/usr/bin/brindle" --version 2>&1)"
for program in brindle brindle-cli; do
  [[ $(file -b "$work/unpacked/usr/bin/$program") == *", stripped"* ]] &&
    pass "$program is stripped" || fail "$program is not stripped"
done

# Installed into an empty dpkg database and purged again, the package leaves
# no file behind. (The Qt libraries are not in that root, hence
# --force-depends.)
target=$work/root
mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates"
touch "$target/var/lib/dpkg/status" "$target/var/lib/dpkg/available"
dpkg_root() {
  dpkg --root="$target" --force-not-root --force-depends --force-script-chrootless \
    --log=/dev/null "$@" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; return 1; }
}
if dpkg_root --install "$deb"; then
  [ -x "$target/usr/bin/brindle" ] && pass "dpkg installs the package" ||
    fail "dpkg installed no brindle"
  if dpkg_root --purge brindle; then
    left=$(find "$target" ! -type d ! -path "$target/var/lib/dpkg/*")
    same_lines "purge leaves no file" "" "$left"
  else
    fail "dpkg --purge brindle"
  fi
else
  fail "dpkg --install"
fi

finish
