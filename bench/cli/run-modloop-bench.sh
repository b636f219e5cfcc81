#!/usr/bin/env bash
# Times the modder's loop as whole processes, page cache warm:
#
#   diff OLD NEW                 against  verify OLD, then verify NEW
#   apply OLD MOD                against  repack OLD with an empty folder
#   apply --keep-layout OLD MOD           (every entry copied as it is stored)
#
# OLD is make-bench-archive's archive (text-like entries, half plain, half
# LZSS in chunks of 16 KiB); NEW is OLD with one file in 50 changed and a
# few added, repacked; MOD is the mod diff writes of the two. Targets: diff
# within 1.2 times both verifies, and apply (either way) copying at the
# speed of repack copying. The maximum resident memory of diff is printed
# for two sizes, to show that it does not grow with the entries' sizes.
#
# Usage: bench/cli/run-modloop-bench.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR  a build with -DBRINDLE_BUILD_BENCH=ON (default: build)
#   RUNS       timed runs of each command (default: 5)
#   BENCH_MIB  (environment) decoded size of OLD in MiB (default: 128; for
#              the 1 GB pair, BENCH_MIB=1024 and room for about 4 GB)
#   BENCH_DIR  (environment) where to work (default: $TMPDIR or /tmp)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build}
runs=${2:-5}
mib=${BENCH_MIB:-128}
cli="$build/src/cli/brindle-cli"
maker="$build/bench/cli/make-bench-archive"
for tool in "$cli" "$maker"; do
  if [ ! -x "$tool" ]; then
    echo "run-modloop-bench: $tool is missing; build $build with -DBRINDLE_BUILD_BENCH=ON" >&2
    exit 1
  fi
done
if ! command -v hyperfine > /dev/null; then
  echo "run-modloop-bench: hyperfine is missing; run scripts/install-deps.sh" >&2
  exit 1
fi

work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/brindle-modloop-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
old="$work/OLD.DAT"
"$maker" "$old" "$mib" > /dev/null

# NEW: one file in 50 changed (a byte near its middle), one added per
# directory that has a changed file.
"$cli" extract "$old" --all -o "$work/files" > /dev/null
n=0
while IFS= read -r -d '' file; do
  if [ $((n % 50)) -eq 0 ]; then
    size=$(stat -c %s "$file")
    printf 'X' | dd of="$file" bs=1 seek=$((size / 2)) conv=notrunc status=none
    printf 'a new file\n' > "$(dirname "$file")/ADDED.TXT"
  fi
  n=$((n + 1))
done < <(find "$work/files" -type f -print0 | sort -z)
"$cli" repack "$old" "$work/files" -o "$work/NEW.DAT" > /dev/null
rm -rf "$work/files"
new="$work/NEW.DAT"
"$cli" diff "$old" "$new" -o "$work/MOD.DAT" > /dev/null || true
mkdir "$work/empty"
echo "OLD $(stat -c %s "$old") bytes, NEW $(stat -c %s "$new") bytes, MOD $(stat -c %s "$work/MOD.DAT") bytes"

echo
echo "== diff against verify of both =="
hyperfine --runs "$runs" --warmup 1 -i --export-csv "$work/diff.csv" \
  -n "diff OLD NEW" "'$cli' diff '$old' '$new'" \
  -n "verify OLD; verify NEW" "'$cli' verify '$old'; '$cli' verify '$new'"

echo
echo "== apply against repack copying =="
hyperfine --runs "$runs" --warmup 1 --export-csv "$work/apply.csv" \
  -n "repack OLD (copying)" "'$cli' repack '$old' '$work/empty' -o '$work/COPY.DAT' --force" \
  -n "apply OLD MOD" "'$cli' apply '$old' '$work/MOD.DAT' -o '$work/APPLIED.DAT' --force" \
  -n "apply --keep-layout OLD MOD" \
  "'$cli' apply '$old' '$work/MOD.DAT' -o '$work/KEPT.DAT' --force --keep-layout"

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds).
mean_of() { awk -F, -v name="$2" 'NR > 1 && $1 == name { print $2 }' "$1"; }
diff_mean=$(mean_of "$work/diff.csv" "diff OLD NEW")
verify_mean=$(mean_of "$work/diff.csv" "verify OLD; verify NEW")
repack_mean=$(mean_of "$work/apply.csv" "repack OLD (copying)")
apply_mean=$(mean_of "$work/apply.csv" "apply OLD MOD")
kept_mean=$(mean_of "$work/apply.csv" "apply --keep-layout OLD MOD")

echo
echo "== memory (maximum resident set) =="
rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n1; }
echo "diff of $mib MiB: $(rss "$cli" diff "$old" "$new") KiB"
"$maker" "$work/SMALL.DAT" $((mib / 4 > 0 ? mib / 4 : 1)) > /dev/null
echo "diff of $((mib / 4)) MiB: $(rss "$cli" diff "$work/SMALL.DAT" "$work/SMALL.DAT") KiB"

echo
echo "== against the targets =="
awk -v d="$diff_mean" -v v="$verify_mean" 'BEGIN {
  printf "diff: %.3f s against verify of both %.3f s (means), %.2f times; target 1.2: %s\n",
         d, v, d / v, (d / v <= 1.2 ? "met" : "NOT met")
}'
awk -v a="$apply_mean" -v k="$kept_mean" -v r="$repack_mean" 'BEGIN {
  printf "apply: %.3f s, apply --keep-layout: %.3f s, against repack copying %.3f s: %.2f and %.2f times\n",
         a, k, r, a / r, k / r
}'
