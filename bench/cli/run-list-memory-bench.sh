#!/usr/bin/env bash
# Peak memory of `brindle-cli list` (text and --json) on an archive of many
# entries: the listing streams, so the peak must not grow with the count.
#
#   bench/cli/run-list-memory-bench.sh BUILD [ENTRIES]   (default 2000000)
set -euo pipefail
build=${1:?usage: run-list-memory-bench.sh BUILD [ENTRIES]}
entries=${2:-2000000}
cli="$build/src/cli/brindle-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 20 directories sharing the entries; every entry is an empty plain file,
# so the archive is all records.
python3 - "$work/many.dat" "$entries" <<'PY'
import struct, sys
path, total = sys.argv[1], int(sys.argv[2])
dirs = 20
per = [total // dirs + (1 if i < total % dirs else 0) for i in range(dirs)]
with open(path, "wb") as out:
    out.write(struct.pack(">iiii", dirs, 0, 0, 0))
    for i in range(dirs):
        name = b"DATA\\PART%02d" % i
        out.write(bytes([len(name)]) + name)
    for count in per:
        out.write(struct.pack(">iiii", count, 0, 0, 0))
        record = bytearray()
        for k in range(count):
            name = b"ENTRY%07d.BIN" % k
            record += bytes([len(name)]) + name + struct.pack(">iiii", 32, 0, 0, 0)
            if len(record) > 1 << 20:
                out.write(record)
                record = bytearray()
        out.write(record)
PY

echo "archive: $(stat -c %s "$work/many.dat") bytes, $entries entries"
for mode in "" "--json"; do
  /usr/bin/time -f "list $mode: peak %M KiB, %e s" "$cli" list "$work/many.dat" $mode > /dev/null
done
