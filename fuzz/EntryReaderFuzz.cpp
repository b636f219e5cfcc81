// Arbitrary bytes as an archive, read through the mount's random-access
// reader and checked against extraction: every byte the reader gives, at any
// position and in pieces of any length, is the byte that extracting the
// entry gives there. Where the entry's data fails (cut short by the end of
// the archive, a corrupt chunk), the reader shows the bytes produced before
// the failure and zeros behind them up to the entry's Size; it never shows
// more than Size bytes.
//
// The reader runs with a cache of two chunks and an index budget of a few
// hundred bytes, so that decoded chunks and chunk indexes are dropped and
// built again all the time.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "archive/ByteSink.h"
#include "archive/Failures.h"
#include "archive/TransferBuffer.h"
#include "archive/entry/EntryExtraction.h"
#include "archive/entry/EntryReader.h"
#include "archive/format/ArchiveState.h"
#include "archive/platform/ArchiveFile.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzInput.h"
#include "support/ArchiveWriter.h"

namespace {

using brindle::fuzz::Check;
using brindle::fuzz::Sandbox;

namespace fs = std::filesystem;

class MemorySink final : public brindle::ByteSink {
 public:
  void Write(const std::uint8_t* bytes, std::size_t count) override {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
  }
  std::vector<std::uint8_t> bytes_;
};

struct Entry {
  brindle::EntryPlace place;
  std::vector<std::uint8_t> expected;  // what the reader must show
};

// What extracting the entry gives, as the reader shows it: cut or padded
// with zeros to its shown size.
std::vector<std::uint8_t> ExpectedBytes(brindle::ArchiveStream& archive,
                                        const brindle::EntryRecord& record,
                                        brindle::TransferBuffer& buffer) {
  MemorySink sink;
  try {
    archive.Seek(record.Offset);
    brindle::ExtractEntryTo(archive, sink, record.Size, record.Type, buffer);
  } catch (const brindle::Failure&) {
    // What was produced before the failure stands; zeros follow.
  }
  std::vector<std::uint8_t> shown = std::move(sink.bytes_);
  shown.resize(static_cast<std::size_t>(brindle::ShownEntrySize(record.Type, record.Size)), 0);
  return shown;
}

// Reads [position, position + length) of entry and checks it.
void CheckRead(brindle::EntryReader& reader, const Entry& entry, std::size_t position,
               std::size_t length) {
  std::vector<std::uint8_t> got(length);
  const std::size_t received =
      reader.Read(entry.place, static_cast<std::int64_t>(position), got.data(), length);
  const std::size_t shown = entry.expected.size();
  const std::size_t owed = position >= shown ? 0 : std::min(length, shown - position);
  Check(received == owed);
  Check(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(received),
                   entry.expected.begin() + static_cast<std::ptrdiff_t>(position)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path path = Sandbox().path() / "archive.dat";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::unique_ptr<brindle::ArchiveFile> file = brindle::ArchiveFile::Open(path.string());

  // The entries, found as the mount finds them: every record of every
  // directory the load and the walks can read.
  brindle::ArchiveState state;
  brindle::NoProgress progress;
  brindle::NoDirectoryDisplay directories;
  try {
    state.LoadIndex(file->NewSource(), progress, directories);
  } catch (const brindle::Failure&) {
  }
  if (!state.Loaded()) return 0;
  std::vector<brindle::EntryRecord> records;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(state.Index().NameCount()); ++i) {
    try {
      state.ForEachEntry(i, progress, [&](const brindle::WalkedEntry& entry) {
        if (records.size() < 64) records.push_back(entry.record);
      });
    } catch (const brindle::Failure&) {
    }
  }

  brindle::TransferBuffer buffer;
  std::vector<Entry> entries;
  for (const brindle::EntryRecord& record : records) {
    Entry entry;
    entry.place = {entries.size() + 1, record.Type, record.Offset, record.Size};
    entry.expected = ExpectedBytes(state.Archive(), record, buffer);
    entries.push_back(std::move(entry));
  }

  brindle::EntryReader reader(*file, [](std::uint64_t, const std::string&) {},
                              {.cachedChunks = 2, .indexBytes = 512});
  for (const Entry& entry : entries) {
    try {
      reader.Open(entry.place);
    } catch (const brindle::Failure&) {
      std::abort();  // nothing but a changed archive may fail an open
    }
    const std::size_t shown = entry.expected.size();
    // The whole entry in one read, then in pieces of an odd length that
    // cross chunk boundaries, then backwards in single bytes near the end,
    // and a read that starts past the shown size.
    CheckRead(reader, entry, 0, shown + 7);
    for (std::size_t at = 0; at < shown; at += 4093) CheckRead(reader, entry, at, 5000);
    for (std::size_t back = 0; back < std::min<std::size_t>(shown, 40); ++back) {
      CheckRead(reader, entry, shown - 1 - back, 1);
    }
    CheckRead(reader, entry, shown + 1, 10);
  }
  // Interleaved entries, so that each read finds the others' chunks cached.
  for (std::size_t round = 0; round < 3; ++round) {
    for (const Entry& entry : entries) {
      const std::size_t shown = entry.expected.size();
      if (shown > 0) CheckRead(reader, entry, (shown * (round + 1)) / 4, 300);
    }
  }
  return 0;
}
