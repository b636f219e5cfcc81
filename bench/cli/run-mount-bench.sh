#!/usr/bin/env bash
# Times brindle-cli mount on one entry of 64 MiB of text-like data in LZSS
# chunks that each decode to 16 KiB (mount-bench make), page cache warm for
# the archive:
#
#   (a) cat of the entry through the mount  against  brindle-cli extract of it
#       (each run on a fresh mount, so that nothing comes from the kernel's
#       cache of the mounted file; the first open's chunk index is included)
#       target: at least half of extract's throughput
#   (b) 10,000 reads of 4 KiB at random positions through a fresh mount
#       against  the same reads from the extracted file (its pages cached),
#       and against  decoding the entry from its start up to each read, the
#       way a reader without a chunk index must (timed on fewer reads; the
#       rate is per read)
#       target: at least 100 times the rate of decoding from the start
#   The mount's reads are timed twice: as a program reads by default (the
#   kernel reads ahead around each read) and after posix_fadvise(RANDOM).
#
# Usage: bench/cli/run-mount-bench.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR  a build with -DBRINDLE_BUILD_BENCH=ON and FUSE 3 (default: build)
#   RUNS       timed runs of (a) (default: 10)
#   BENCH_DIR  (environment) where to work (default: $TMPDIR or /tmp)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build}
runs=${2:-10}
cli="$(pwd)/$build/src/cli/brindle-cli"
helper="$(pwd)/$build/bench/cli/mount-bench"
for tool in "$cli" "$helper"; do
  if [ ! -x "$tool" ]; then
    echo "run-mount-bench: $tool is missing; build $build with -DBRINDLE_BUILD_BENCH=ON" >&2
    exit 1
  fi
done
for tool in hyperfine fusermount3; do
  if ! command -v "$tool" > /dev/null; then
    echo "run-mount-bench: $tool is missing; run scripts/install-deps.sh" >&2
    exit 1
  fi
done

work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/brindle-mount-bench.XXXXXX")
mnt="$work/mnt"
mkdir "$mnt"
unmount() { if mountpoint -q "$mnt"; then fusermount3 -u "$mnt" || umount -l "$mnt"; fi; }
trap 'unmount; rm -rf "$work"' EXIT
archive="$work/BENCH.DAT"
"$helper" make "$archive"
entry="bench/BIG.TXT"
remount="fusermount3 -u '$mnt' 2> /dev/null || true; '$cli' mount '$archive' '$mnt'"

"$cli" extract "$archive" bench BIG.TXT -o "$work/ref"
bytes=$(stat -c %s "$work/ref/BIG.TXT")
"$cli" mount "$archive" "$mnt"
cmp "$mnt/$entry" "$work/ref/BIG.TXT"
unmount
"$helper" index "$archive"

echo
echo "== (a) reading the whole entry =="
hyperfine --runs "$runs" --warmup 1 --export-csv "$work/whole.csv" \
  --prepare "$remount" -n "cat through the mount" "cat '$mnt/$entry'" \
  --prepare "rm -rf '$work/out'" -n "brindle-cli extract" \
  "'$cli' extract '$archive' bench BIG.TXT -o '$work/out'"
unmount

echo
echo "== (b) 4 KiB reads at random positions =="
rate() { "$@" | tee /dev/stderr | awk '{ print $1 }'; }
eval "$remount"
mount_rate=$(rate "$helper" reads "$mnt/$entry" 10000 1)
eval "$remount"
mount_random_rate=$(MOUNT_BENCH_RANDOM=1 rate "$helper" reads "$mnt/$entry" 10000 1)
unmount
disk_rate=$(rate "$helper" reads "$work/ref/BIG.TXT" 10000 1)
start_rate=$(rate "$helper" from-start "$archive" 100 1)

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds).
mean_of() { awk -F, -v name="$2" 'NR > 1 && $1 == name { print $2 }' "$1"; }
cat_mean=$(mean_of "$work/whole.csv" "cat through the mount")
extract_mean=$(mean_of "$work/whole.csv" "brindle-cli extract")

echo
echo "== against the targets =="
awk -v bytes="$bytes" -v cat="$cat_mean" -v extract="$extract_mean" 'BEGIN {
  ratio = extract / cat
  printf "(a) cat through the mount %.0f MB/s, extract %.0f MB/s: %.2f of its throughput; target 0.5: %s\n",
         bytes / cat / 1e6, bytes / extract / 1e6, ratio, (ratio >= 0.5 ? "met" : "NOT met")
}'
awk -v m="$mount_rate" -v mr="$mount_random_rate" -v d="$disk_rate" -v s="$start_rate" 'BEGIN {
  printf "(b) through the mount %.0f reads/s (%.0f with FADV_RANDOM); extracted file %.0f reads/s: %.1f (%.1f) times faster\n",
         m, mr, d, d / m, d / mr
  printf "    decoding from the start %.1f reads/s: the mount is %.0f (%.0f) times faster; target 100: %s\n",
         s, m / s, mr / s, (m / s >= 100 ? "met" : "NOT met")
}'
