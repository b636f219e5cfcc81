#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under /usr, as the package
# does, and checks the tree: the files, both programs running from there,
# the desktop entry, AppStream data, file type, icons, manual pages and the
# shell completion.
#
# Usage: check-install-tree.sh BUILD_DIR VERSION WINDOW_PROBE
source "$(dirname "$0")/common.sh" "$@"
probe=$3

root=$work/root
step "cmake --install into a DESTDIR" env DESTDIR="$root" cmake --install "$build" --prefix /usr
usr=$root/usr
apps=$usr/share/applications
desktop=$apps/example.brindle.Brindle.desktop
metainfo=$usr/share/metainfo/example.brindle.Brindle.metainfo.xml

# Exactly the expected files, and nothing outside the prefix.
same_lines "installed files" "$(expected_files)" \
  "$(cd "$usr" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)"
same_lines "nothing outside /usr" "usr" "$(ls -A "$root")"

# Both programs run from the installed tree. The windowed one must answer
# --version without a display.
same_lines "brindle-cli --version" "brindle-cli $version" "$("$usr/bin/brindle-cli" --version)"
same_lines "brindle --version without a display" "brindle $version" \
  "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/brindle" --version 2>&1)"
verify=$("$usr/bin/brindle-cli" verify "$build/sample/sample.dat" 2>&1)
status=$?
if [ $status -eq 0 ] && [[ $verify == *" 0 damaged, 0 directories unreadable"* ]]; then
  pass "installed brindle-cli verifies the sample archive"
else
  fail "brindle-cli verify of the sample archive: exit $status: $verify"
fi

# The windowed program, offscreen, loads the archive named on its command
# line and shows its directories (read from inside by the probe); a missing
# archive gives its failure box.
dirs=$("$usr/bin/brindle-cli" dirs "$build/sample/sample.dat" | cut -f2)
run_window() {
  # A sanitized program's runtime must come first in the list of libraries
  # loaded; the probe is loaded after it there.
  env QT_QPA_PLATFORM=offscreen LD_PRELOAD="$probe" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    timeout 90 "$usr/bin/brindle" "$@" 2>/dev/null
}
same_lines "brindle ARCHIVE shows the archive's directories" "$dirs" \
  "$(run_window "$build/sample/sample.dat")"
same_lines "brindle MISSING shows its failure box" "box: File not found." \
  "$(run_window "$work/missing.dat")"

# The desktop entry, the AppStream data and the file type agree with each
# other and with what is installed.
check "desktop-file-validate" desktop-file-validate "$desktop"
check "appstreamcli validate --no-net" appstreamcli validate --no-net "$metainfo"
same_lines "desktop entry starts the installed program with a file" "Exec=brindle %f" \
  "$(grep '^Exec=' "$desktop")"
same_lines "desktop entry name is the application title" "Name=Dunmarrow 1 Brindle!" \
  "$(grep '^Name=' "$desktop")"
mime_type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$usr/share/mime/packages/brindle.xml")
same_lines "desktop entry opens the archive type" "MimeType=$mime_type;" \
  "$(grep '^MimeType=' "$desktop")"
same_lines "AppStream data launches the desktop entry" "${desktop##*/}" \
  "$(sed -n 's/.*<launchable type="desktop-id">\(.*\)<\/launchable>.*/\1/p' "$metainfo")"
same_lines "AppStream release is the version" "$version" \
  "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo")"

# The shared-mime-info database built from the definition offers the type
# for *.dat with a low weight.
if update-mime-database "$usr/share/mime" >/dev/null 2>&1; then
  same_lines "*.dat glob with weight 10" "10:$mime_type:*.dat" \
    "$(grep -v '^#' "$usr/share/mime/globs2")"
else
  fail "update-mime-database refused the file type definition"
fi

# The icon the entry names exists as SVG and in every PNG size.
icon=$(sed -n 's/^Icon=//p' "$desktop")
icons=$usr/share/icons/hicolor
[[ $(file -b "$icons/scalable/apps/$icon.svg") == *SVG* ]] &&
  pass "scalable icon $icon.svg" || fail "no SVG icon $icon.svg"
for size in 16 22 24 32 48 64 128 256; do
  [[ $(file -b "$icons/${size}x$size/apps/$icon.png") == "PNG image data, $size x $size,"* ]] &&
    pass "icon ${size}x$size" || fail "icon ${size}x$size: $(file -b "$icons/${size}x$size/apps/$icon.png")"
done

# Both manual pages render without warnings.
for page in brindle brindle-cli; do
  warnings=$(MANWIDTH=80 man -l --warnings=all "$usr/share/man/man1/$page.1" 2>&1 >/dev/null)
  rendered=$(MANWIDTH=80 man -l "$usr/share/man/man1/$page.1" 2>/dev/null)
  if [ -z "$warnings" ] && [[ $rendered == *NAME*SYNOPSIS*DESCRIPTION*"EXIT STATUS"* ]]; then
    pass "man page $page renders"
  else
    fail "man page $page: ${warnings:-sections missing}"
  fi
done

# brindle-cli's manual page documents every command and option the program
# knows, as its own --help lists them.
manual=$(MANWIDTH=200 man -l "$usr/share/man/man1/brindle-cli.1" 2>/dev/null)
commands=$("$usr/bin/brindle-cli" --help |
  awk '/^Subcommands:/ {listed = 1; next} listed && /^  [a-z]/ {print $1} listed && /^$/ {exit}')
[ -n "$commands" ] || fail "brindle-cli --help lists no commands"
options=$( { "$usr/bin/brindle-cli" --help
             for command in $commands; do "$usr/bin/brindle-cli" "$command" --help; done; } |
           grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
for command in $commands; do
  grep -qE "^ +$command " <<<"$manual" && pass "man page: command $command" ||
    fail "man page lacks the command $command"
done
for option in $options; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$manual" && pass "man page: option $option" ||
    fail "man page lacks the option $option"
done

# The completion loads in bash and completes commands, options, the
# directories and entries of an archive, and the output folder.
completion=$usr/share/bash-completion/completions/brindle-cli
complete_words() {
  bash --norc --noprofile -c '
    source "$1" || exit 1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _brindle_cli
    printf "%s\n" "${COMPREPLY[@]}"' completion "$completion" "$@" | LC_ALL=C sort
}
cli=$usr/bin/brindle-cli
sample=$build/sample/sample.dat
check "completion is registered for brindle-cli" \
  bash --norc --noprofile -c 'source "$1" && complete -p brindle-cli | grep -q _brindle_cli' x "$completion"
same_lines "completes the commands" "$(printf '%s\n' $commands | LC_ALL=C sort)" \
  "$(complete_words "$cli" "" | grep -v '^-')"
same_lines "completes a command's options" "$(printf '%s\n' --all --allow-shared --help --keep-partial --on-collision --output -o)" \
  "$(complete_words "$cli" extract -)"
same_lines "completes directories by number and name" \
  "$(printf '%s\n' 0 1 2 3 docs empty 'levels\\forest' sounds)" \
  "$(complete_words "$cli" list "$sample" "")"
same_lines "completes a typed directory name" 'levels\\forest' \
  "$(complete_words "$cli" extract "$sample" l)"
same_lines "completes entry names" "$(printf '%s\n' CHRONICLE.TXT MIXED.TXT NOTES.TXT README.TXT)" \
  "$(complete_words "$cli" extract "$sample" docs "")"
mkdir -p "$work/out folder"
same_lines "completes the output folder" "$work/out folder" \
  "$(complete_words "$cli" extract "$sample" docs -o "$work/ou")"

finish
