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

// An entry may declare far more bytes than the archive holds (up to 2 GiB):
// what extraction produced is kept, and every byte behind it is a zero.
struct Entry {
  brindle::EntryPlace place;
  std::vector<std::uint8_t> produced;  // what extraction gave, up to the shown size
  std::size_t shown = 0;               // the bytes the reader shows
  std::uint8_t At(std::size_t position) const {
    return position < produced.size() ? produced[position] : 0;
  }
};

Entry ExpectedEntry(brindle::ArchiveStream& archive, const brindle::EntryRecord& record,
                    std::uint64_t id, brindle::TransferBuffer& buffer) {
  Entry entry;
  entry.place = {id, record.Type, record.Offset, record.Size};
  entry.shown = static_cast<std::size_t>(brindle::ShownEntrySize(record.Type, record.Size));
  MemorySink sink;
  try {
    archive.Seek(record.Offset);
    brindle::ExtractEntryTo(archive, sink, record.Size, record.Type, buffer);
  } catch (const brindle::Failure&) {
    // What was produced before the failure stands; zeros follow.
  }
  entry.produced = std::move(sink.bytes_);
  if (entry.produced.size() > entry.shown) entry.produced.resize(entry.shown);
  return entry;
}

// The most one read asks for here.
constexpr std::size_t kLongestRead = 1 << 16;

// Reads [position, position + length) of entry and checks it.
void CheckRead(brindle::EntryReader& reader, const Entry& entry, std::size_t position,
               std::size_t length) {
  length = std::min(length, kLongestRead);
  std::vector<std::uint8_t> got(length);
  const std::size_t received =
      reader.Read(entry.place, static_cast<std::int64_t>(position), got.data(), length);
  const std::size_t owed = position >= entry.shown ? 0 : std::min(length, entry.shown - position);
  Check(received == owed);
  for (std::size_t i = 0; i < received; ++i) Check(got[i] == entry.At(position + i));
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
    entries.push_back(ExpectedEntry(state.Archive(), record, entries.size() + 1, buffer));
  }

  brindle::EntryReader reader(*file, [](std::uint64_t, const std::string&) {},
                              {.cachedChunks = 2, .indexBytes = 512});
  for (const Entry& entry : entries) {
    try {
      reader.Open(entry.place);
    } catch (const brindle::Failure&) {
      std::abort();  // nothing but a changed archive may fail an open
    }
    const std::size_t shown = entry.shown;
    // From the start in one read, then in pieces of an odd length that
    // cross chunk boundaries up to a little past what extraction produced,
    // then backwards in single bytes near the end, and a read that starts
    // past the shown size.
    CheckRead(reader, entry, 0, shown + 7);
    const std::size_t walked = std::min(shown, entry.produced.size() + kLongestRead);
    for (std::size_t at = 0; at < walked; at += 4093) CheckRead(reader, entry, at, 5000);
    for (std::size_t back = 0; back < std::min<std::size_t>(shown, 40); ++back) {
      CheckRead(reader, entry, shown - 1 - back, 1);
    }
    CheckRead(reader, entry, shown + 1, 10);
  }
  // Interleaved entries, so that each read finds the others' chunks cached.
  for (std::size_t round = 0; round < 3; ++round) {
    for (const Entry& entry : entries) {
      if (entry.shown > 0) CheckRead(reader, entry, (entry.shown * (round + 1)) / 4, 300);
    }
  }
  return 0;
}
