#!/usr/bin/env bash
# Times brindle-cli pack as a whole process at each level, on one and on two
# jobs, on every kind of the benchmark corpus (16 MiB each, as 16 files of
# 1 MiB in one folder, chunks of 16 KiB: prose, source code, tables, tile maps,
# pictures, sound, machine code, records, random bytes, and the two kinds the
# encoder was first tuned on), against the classic 1989 LZSS encoder (binary
# trees, greedy longest match) over the same files through a small driver,
# timed in the same run. Prints, per kind and level, the ratio of the
# archive's size to the input's, how much larger it is than best's, the input
# MiB per second on one and two jobs, and the speed on two jobs as a multiple
# of the classic encoder's (which runs on one core, as it was written to).
# hyperfine's full tables are kept in the work folder while it runs.
#
# Every run writes a new archive: the last run's output is removed before
# each run, outside the timing. Writing over an existing file would time the
# file system's work on the old one too (ext4, for one, writes the new file
# out before a rename over an old one completes), which is not the
# encoder's.
#
# Usage: bench/cli/run-pack-bench.sh [BUILD_DIR] [RUNS] [KIND...]
#   BUILD_DIR  a build with -DBRINDLE_BUILD_BENCH=ON (default: build)
#   RUNS       timed runs of each command (default: 3)
#   KIND       only these kinds (default: all; pack-bench kinds lists them)
#   BENCH_DIR  (environment) where to work (default: $TMPDIR or /tmp)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build}
runs=${2:-3}
shift $(($# > 2 ? 2 : $#))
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
if [ $# -gt 0 ]; then kinds=("$@"); else mapfile -t kinds < <("$helper" kinds); fi

printf "%-8s %-8s %7s %9s %12s %12s %10s\n" kind level ratio above_best "MiB/s 1 job" "MiB/s 2 jobs" x_classic
for kind in "${kinds[@]}"; do
  commands=()
  prepares=()
  outputs=()
  for level in fast default best; do
    for jobs in 1 2; do
      out="$work/$kind-$level-$jobs.dat"
      commands+=("$cli pack $work/$kind -o $out --level $level --jobs $jobs")
      prepares+=(--prepare "rm -f $out")
      outputs+=("$out")
    done
  done
  commands+=("$helper baseline $work/$kind $work/$kind-classic.dat")
  prepares+=(--prepare "rm -f $work/$kind-classic.dat")
  outputs+=("$work/$kind-classic.dat")
  # No shell around the commands (-N): its start-up would count too.
  hyperfine -N --warmup 1 --runs "$runs" "${prepares[@]}" --export-csv "$work/$kind.csv" \
    "${commands[@]}" > /dev/null
  for level in fast default best; do
    cmp -s "$work/$kind-$level-1.dat" "$work/$kind-$level-2.dat" ||
      echo "run-pack-bench: $kind $level: one job and two jobs wrote different bytes" >&2
  done
  input=$(find "$work/$kind" -type f -printf "%s\n" | awk '{ s += $1 } END { print s }')
  sizes=$(for out in "${outputs[@]}"; do stat -c %s "$out"; done | paste -sd' ')
  # The CSV's rows follow the commands: fast 1, fast 2, default 1, default 2,
  # best 1, best 2, classic; its second column is the mean time in seconds.
  awk -F, -v kind="$kind" -v input="$input" -v sizes="$sizes" '
    NR > 1 { mean[NR - 1] = $2 }
    END {
      split(sizes, size, " ")
      split("fast default best", levels, " ")
      mib = input / 1048576
      for (l = 1; l <= 3; ++l) {
        one = 2 * l - 1
        two = 2 * l
        printf "%-8s %-8s %7.4f %+8.2f%% %12.1f %12.1f %10.1f\n", kind, levels[l],
               size[two] / input, 100 * (size[two] / size[6] - 1), mib / mean[one],
               mib / mean[two], mean[7] / mean[two]
      }
      printf "%-8s %-8s %7.4f %+8.2f%% %12.1f %12s %10s\n", kind, "classic", size[7] / input,
             100 * (size[7] / size[6] - 1), mib / mean[7], "", "1"
    }' "$work/$kind.csv"
done
