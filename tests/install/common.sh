# Shared by the installation tests, sourced with the test's arguments
# (BUILD_DIR VERSION). Failures are counted and printed, and a test goes on
# after one, so that a run shows everything that is wrong. Each test works in
# a temporary folder, $work, removed at its end.
set -uo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

pass() {
  echo "ok: $*"
}

# check DESCRIPTION COMMAND...: runs the command, which must succeed.
check() {
  local description=$1
  shift
  local output
  if output=$("$@" 2>&1); then
    pass "$description"
  else
    fail "$description: exit $? from $*"
    printf '%s\n' "$output" | sed 's/^/    /'
  fi
}

# step DESCRIPTION COMMAND...: a step that the checks after it need; when it
# fails, its output is shown and the test ends there.
step() {
  local description=$1
  shift
  if "$@" >"$work/step.log" 2>&1; then
    pass "$description"
  else
    cat "$work/step.log"
    fail "$description"
    finish
  fi
}

# same_lines DESCRIPTION EXPECTED ACTUAL: the two texts hold the same lines.
same_lines() {
  local difference
  if difference=$(diff <(printf '%s\n' "$2") <(printf '%s\n' "$3")); then
    pass "$1"
  else
    fail "$1 (< expected, > found)"
    printf '%s\n' "$difference" | sed 's/^/    /'
  fi
}

# The files an installation under a prefix holds, relative to it, sorted.
expected_files() {
  LC_ALL=C sort "$(dirname "${BASH_SOURCE[0]}")/expected-files.txt"
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
