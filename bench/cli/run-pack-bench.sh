#!/usr/bin/env bash
# Times brindle-cli pack as a whole process at each level, on 16 MiB of
# prose-like text and 16 MiB of game-like binary data (16 files of 1 MiB in
# one folder each, chunks of 16 KiB), against the classic 1989 LZSS encoder
# (binary trees, greedy longest match) over the same files through a small
# driver, timed in the same run. Prints hyperfine's table and the ratio of
# each output's size to the input's.
#
# Every run writes a new archive: the last run's output is removed before
# each run, outside the timing. Writing over an existing file would time the
# file system's work on the old one too (ext4, for one, writes the new file
# out before a rename over an old one completes), which is not the
# encoder's.
#
# Usage: bench/cli/run-pack-bench.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR  a build with -DBRINDLE_BUILD_BENCH=ON (default: build)
#   RUNS       timed runs of each command (default: 3)
#   BENCH_DIR  (environment) where to work (default: $TMPDIR or /tmp)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build}
runs=${2:-3}
cli="$build/src/cli/brindle-cli"
helper="$build/bench/cli/pack-bench"
for tool in "$cli" "$helper"; do
  if [ ! -x "$tool" ]; then
    echo "run-pack-bench: $tool is missing; build $build with -DBRINDLE_BUILD_BENCH=ON" >&2
    exit 1
  fi
done
if ! command -v hyperfine > /dev/null; then
  echo "run-pack-bench: hyperfine is missing; run scripts/install-deps.sh" >&2
  exit 1
fi

work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/brindle-pack-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$helper" make "$work"

for kind in text binary; do
  commands=()
  prepares=()
  for level in fast default best; do
    commands+=("$cli pack $work/$kind -o $work/$kind-$level.dat --level $level")
    prepares+=(--prepare "rm -f $work/$kind-$level.dat")
  done
  commands+=("$helper baseline $work/$kind $work/$kind-baseline.dat")
  prepares+=(--prepare "rm -f $work/$kind-baseline.dat")
  # No shell around the commands (-N): its start-up would count too.
  hyperfine -N --warmup 1 --runs "$runs" "${prepares[@]}" --export-markdown "$work/$kind.md" \
    "${commands[@]}" > /dev/null
  echo "== $kind (16 MiB) =="
  cat "$work/$kind.md"
  input=$(find "$work/$kind" -type f -printf "%s\n" | awk "{ s += \$1 } END { print s }")
  for result in fast default best baseline; do
    size=$(stat -c %s "$work/$kind-$result.dat")
    awk -v r="$result" -v s="$size" -v i="$input" 'BEGIN { printf "%-8s ratio %.4f\n", r, s / i }'
  done
done
