#!/usr/bin/env bash
# The Windows installer under wine's msiexec, silently and per user: an older
# package installed, the new one upgrading it in place; the files, the Start
# menu entry, "Open with" for .dat files (a .dat type that another program
# owns stays its) and brindle-cli on PATH; the installed brindle.exe
# started with an archive and showing it; removal leaving nothing behind;
# and an installation without the PATH feature.
#   check-msi.sh MSI BUILD WINE PROBE MAKEMSI.cmake CMAKE -D... (the command
#   that makes a package, see cmake/WindowsInstaller.cmake)
set -euo pipefail
msi=$1 build=$2 wine=$3 probe=$4 make_script=$5
shift 5
make_msi=("$@")

# The wine prefix of the test run (scripts/test-windows.sh), never the home
# folder's; wine makes no menu entries of the build machine's own.
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

work=$build/msi-check
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
wine_() { "$wine" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
msiexec() { "$wine" msiexec "$@" </dev/null >/dev/null 2>&1; }
unix_path() { wine_ winepath -u "$1"; }
has_key() { "$wine" reg query "$1" </dev/null >/dev/null 2>&1; }
value_of() { wine_ reg query "$1" "${@:2}" | sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p' | head -n1; }
product_code() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p'; }

local_app_data=$(unix_path "$(wine_ cmd /c echo %LOCALAPPDATA%)")
start_menu=$(unix_path "$(wine_ cmd /c echo %APPDATA%)")/Microsoft/Windows/Start\ Menu/Programs
programs=$local_app_data/Programs
installed=$programs/Brindle
shortcut=$start_menu/Dunmarrow\ 1\ Brindle!.lnk
# Where "Apps and features" finds the package: the user's own list, or
# the machine's where wine keeps it (wine registers every package there).
uninstall_keys=('HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
  'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall')
registered_version() {
  local keys version
  for keys in "${uninstall_keys[@]}"; do
    version=$(value_of "$keys\\$1" /v DisplayVersion)
    if [ -n "$version" ]; then
      echo "$version"
      return
    fi
  done
}
classes='HKCU\Software\Classes'

# Leftovers of an earlier run that stopped half-way: every package named
# Brindle that is registered is removed first.
for keys in "${uninstall_keys[@]}"; do
  for key in $(wine_ reg query "$keys" | grep -o '{[0-9A-Fa-f-]*}$' || true); do
    if [ "$(value_of "$keys\\$key" /v DisplayName)" = Brindle ]; then
      msiexec /x "$key" /qn || true
    fi
  done
done
had_programs=no
[ -d "$programs" ] && had_programs=yes
# Another program owns the .dat type: it must keep it.
"$wine" reg add "$classes\\.dat" /ve /d Other.DatFile /f </dev/null >/dev/null 2>&1

old=$work/brindle-0.0.1-win64.msi
"${make_msi[@]}" -DVERSION=0.0.1 -DOUTPUT="$old" -P "$make_script" >/dev/null
old_code=$(product_code "$old")
new_code=$(product_code "$msi")
[ -n "$old_code" ] && [ "$old_code" != "$new_code" ] || fail "product codes: '$old_code' '$new_code'"

echo "== the older package"
msiexec /i "$old" /qn || fail "msiexec /i $old"
[ -f "$installed/brindle-cli.exe" ] || fail "the older package installed no brindle-cli.exe"
[ "$(registered_version "$old_code")" = 0.0.1 ] ||
  fail "the older package is not registered as 0.0.1"

echo "== the new package upgrades it"
msiexec /i "$msi" /qn || fail "msiexec /i $msi"
[ -z "$(registered_version "$old_code")" ] || fail "the older package is still registered"
new_version=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ProductVersion\t//p')
[ "$(registered_version "$new_code")" = "$new_version" ] ||
  fail "the new package is not registered with its version"
for file in brindle.exe brindle-cli.exe README.md; do
  [ -f "$installed/$file" ] || fail "$file is not in $installed"
done
[ -f "$shortcut" ] || fail "no Start menu entry $shortcut"
strings -el "$shortcut" | grep -qi 'brindle\.exe' || fail "the Start menu entry does not start brindle.exe"
strings -el "$shortcut" | grep -qi 'brindle\.ico' || fail "the Start menu entry has not the program's icon"
has_key "$classes\\.dat\\OpenWithProgids" || fail "no OpenWithProgids for .dat"
"$wine" reg query "$classes\\.dat\\OpenWithProgids" /v Brindle.DatArchive </dev/null >/dev/null 2>&1 ||
  fail "Brindle is not in Open with for .dat"
[ "$(value_of "$classes\\.dat" /ve)" = Other.DatFile ] || fail "the .dat type changed owner"
command=$(value_of "$classes\\Brindle.DatArchive\\shell\\open\\command" /ve)
case "$command" in
  *'\Programs\Brindle\brindle.exe" "%1"') ;;
  *) fail "the open command is '$command'" ;;
esac
case "$(value_of 'HKCU\Environment' /v PATH)" in
  *'\Programs\Brindle\'*) ;;
  *) fail "brindle-cli's folder is not on the user's PATH" ;;
esac
"$wine" "$installed/brindle-cli.exe" --version </dev/null 2>/dev/null | grep -q '^brindle-cli ' ||
  fail "the installed brindle-cli.exe does not run"

echo "== the installed brindle.exe opens an archive"
if [ -n "${DISPLAY:-}" ]; then
  # Two directories without entries: "MAPS" and "SOUNDS".
  archive=$work/two.dat
  printf '\0\0\0\2AAAABBBBCCCC\4MAPS\6SOUNDS\0\0\0\0DDDDEEEEFFFF\0\0\0\0DDDDEEEEFFFF' >"$archive"
  "$wine" "$installed/brindle.exe" "$(wine_ winepath -w "$archive")" </dev/null >/dev/null 2>&1 &
  program=$!
  shown=$("$wine" "$probe" 60 </dev/null 2>/dev/null | tr -d '\r') || true
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  [ "$shown" = "the tree shows 2 directories" ] || fail "brindle.exe with an archive: '$shown'"
else
  echo "no display: the windowed program is not started"
fi

echo "== removal leaves nothing"
check_removed() {
  [ ! -e "$installed" ] || fail "$installed is left: $(ls -A "$installed")"
  [ "$had_programs" = yes ] || [ ! -e "$programs" ] || fail "$programs is left"
  [ ! -e "$shortcut" ] || fail "the Start menu entry is left"
  [ -z "$(registered_version "$new_code")" ] || fail "the package is still registered"
  has_key 'HKCU\Software\Brindle' && fail "HKCU\\Software\\Brindle is left"
  has_key "$classes\\Brindle.DatArchive" && fail "the ProgID is left"
  "$wine" reg query "$classes\\.dat\\OpenWithProgids" /v Brindle.DatArchive </dev/null >/dev/null 2>&1 &&
    fail "Brindle is left in Open with"
  [ "$(value_of "$classes\\.dat" /ve)" = Other.DatFile ] || fail "the .dat type lost its owner"
  case "$(value_of 'HKCU\Environment' /v PATH)" in
    *'\Programs\Brindle'*) fail "brindle-cli's folder is left on PATH" ;;
  esac
}
msiexec /x "$msi" /qn || fail "msiexec /x $msi"
check_removed

echo "== without brindle-cli on PATH"
msiexec /i "$msi" /qn ADDLOCAL=Brindle || fail "msiexec /i $msi ADDLOCAL=Brindle"
[ -f "$installed/brindle-cli.exe" ] || fail "no brindle-cli.exe without the PATH feature"
case "$(value_of 'HKCU\Environment' /v PATH)" in
  *'\Programs\Brindle'*) fail "the PATH feature left out, yet the folder is on PATH" ;;
esac
msiexec /x "$msi" /qn || fail "msiexec /x $msi"
check_removed

"$wine" reg delete "$classes\\.dat" /f </dev/null >/dev/null 2>&1 || true
echo "the MSI installs, upgrades and removes itself cleanly"
