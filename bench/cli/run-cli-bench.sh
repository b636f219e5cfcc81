#!/usr/bin/env bash
# Times brindle-cli as a whole process, page cache warm, against the plain
# tools that move the same bytes:
#
#   verify          against  cat of the same decoded bytes to /dev/null
#   extract --all   against  tar -xf of a tar of the extracted files, and
#                            cat of the same bytes into one file
#
# The archive (make-bench-archive) holds 100 MiB of text-like entries, half
# plain and half LZSS in chunks that decode to 16 KiB each. Targets: verify
# at 1 GB/s of decoded output or more; extract --all within 1.5 times tar -xf.
#
# Usage: bench/cli/run-cli-bench.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR  a build with -DBRINDLE_BUILD_BENCH=ON (default: build)
#   RUNS       timed runs of each command (default: 10)
#   BENCH_MIB  (environment) decoded size of the archive in MiB (default: 100)
#   BENCH_DIR  (environment) where to work (default: $TMPDIR or /tmp)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build}
runs=${2:-10}
cli="$build/src/cli/brindle-cli"
maker="$build/bench/cli/make-bench-archive"
for tool in "$cli" "$maker"; do
  if [ ! -x "$tool" ]; then
    echo "run-cli-bench: $tool is missing; build $build with -DBRINDLE_BUILD_BENCH=ON" >&2
    exit 1
  fi
done
if ! command -v hyperfine > /dev/null; then
  echo "run-cli-bench: hyperfine is missing; run scripts/install-deps.sh" >&2
  exit 1
fi

work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/brindle-cli-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
archive="$work/BENCH.DAT"
"$maker" "$archive" "${BENCH_MIB:-100}"

# The extracted files, once, for the comparisons; verify must pass, or the
# figures would time an archive that is not sound.
"$cli" verify "$archive"
"$cli" extract "$archive" --all -o "$work/reference"
(cd "$work/reference" && tar -cf "$work/reference.tar" .)
find "$work/reference" -type f -print0 | sort -z | xargs -0 cat > "$work/all-bytes"
decoded=$(stat -c %s "$work/all-bytes")
files=$(find "$work/reference" -type f | wc -l)
echo "extracted: $files files, $decoded bytes"

echo
echo "== reading and decoding =="
hyperfine --runs "$runs" --warmup 2 --export-csv "$work/read.csv" \
  -n "brindle-cli verify" "'$cli' verify '$archive'" \
  -n "cat (same bytes) > /dev/null" "cat '$work/all-bytes'"

echo
echo "== extracting =="
hyperfine --runs "$runs" --warmup 1 --export-csv "$work/write.csv" \
  --prepare "rm -rf '$work/out' && mkdir '$work/out'" \
  -n "brindle-cli extract --all" "'$cli' extract '$archive' --all -o '$work/out'" \
  -n "tar -xf" "tar -xf '$work/reference.tar' -C '$work/out'" \
  -n "cat (same bytes) > file" "cat '$work/all-bytes' > '$work/out/all-bytes'"

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds).
mean_of() { awk -F, -v name="$2" 'NR > 1 && $1 == name { print $2 }' "$1"; }
min_of() { awk -F, -v name="$2" 'NR > 1 && $1 == name { print $7 }' "$1"; }
verify_mean=$(mean_of "$work/read.csv" "brindle-cli verify")
verify_min=$(min_of "$work/read.csv" "brindle-cli verify")
extract_mean=$(mean_of "$work/write.csv" "brindle-cli extract --all")
tar_mean=$(mean_of "$work/write.csv" "tar -xf")

echo
echo "== against the targets =="
awk -v bytes="$decoded" -v mean="$verify_mean" -v min="$verify_min" 'BEGIN {
  rate = bytes / mean / 1e9
  printf "verify: %.2f GB/s of decoded output (mean), %.2f GB/s (best run); target 1 GB/s: %s\n",
         rate, bytes / min / 1e9, (rate >= 1 ? "met" : "NOT met")
}'
awk -v extract="$extract_mean" -v tar="$tar_mean" 'BEGIN {
  ratio = extract / tar
  printf "extract --all: %.3f s against tar -xf %.3f s (means), %.2f times; target 1.5: %s\n",
         extract, tar, ratio, (ratio <= 1.5 ? "met" : "NOT met")
}'
