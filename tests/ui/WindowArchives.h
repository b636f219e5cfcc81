#pragma once

// The test archives the window tests share, the Qt face's and the window
// logic's alike: directories whose tree texts and rows are known exactly,
// entries of every storage kind with the bytes each must yield, a directory
// of many entries, and damaged archives. No toolkit here.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

namespace windowtest {

using brindle::testing::ArchiveWriter;
using brindle::testing::Bytes;
using brindle::testing::BytesOf;
using brindle::testing::TestDirectory;
using brindle::testing::TestEntry;

// What each entry's file must hold, by name.
using Yields = std::map<std::string, Bytes>;

inline TestEntry At(TestEntry entry, std::int32_t offset, std::int32_t size) {
  entry.offset = offset;
  entry.size = size;
  return entry;
}

inline TestEntry OfType(std::string name, std::int32_t type, std::int32_t offset,
                        std::int32_t size) {
  TestEntry entry = TestEntry::Plain(std::move(name), {});
  entry.type = type;
  return At(std::move(entry), offset, size);
}

// Directories whose tree texts ("abc\xyz1", "data", "empty", "\xC9t\xC9")
// and rows the tests know exactly: the first lists as
// Mixed.Case|Plain|00FF|10, LZ.BIN|LZSS|10000|300 and
// \xC9T\xC9.TXT|LZSS|FFFFFFFF|-5.
inline ArchiveWriter Listed() {
  ArchiveWriter archive;
  archive.Add({"ABC\\XYZ1",
               {
                   At(TestEntry::Plain("Mixed.Case", BytesOf("0123456789")), 255, 10),
                   OfType("LZ.BIN", 64, 65536, 300),
                   OfType("\xC9T\xC9.TXT", 48, -1, -5),
               }});
  archive.Add({"Data", {TestEntry::Plain("ONE", BytesOf("1")), TestEntry::Plain("TWO", {})}});
  archive.Add({"EMPTY", {}});
  archive.Add({"\xC9T\xC9", {TestEntry::Plain("x", {})}});
  return archive;
}

// An archive of three directories that ends inside the third name.
inline Bytes EndsInsideTheNames() {
  ArchiveWriter archive;
  archive.Add({"FIRST", {}}).Add({"SECOND", {}}).Add({"THIRD", {}});
  Bytes bytes = archive.Build();
  bytes.resize(archive.LayoutOf().blocksStart - 2);
  return bytes;
}

inline Bytes WithDirectoryCount(std::int32_t count) {
  ArchiveWriter archive;
  archive.DirectoryCount(count);
  return archive.Build();
}

inline Bytes Pattern(std::size_t size) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(i * 131 + i / 256);
  return out;
}

// The entries of every storage kind, and the bytes each one must yield:
// PLAIN.BIN, LZSS.TXT, STORED.BIN, Mixed.Txt, EMPTY, TYPE48.DAT.
struct StorageKinds {
  TestDirectory directory{"DATA", {}};
  Yields expected;

  StorageKinds() {
    using brindle::testing::Concat;
    using brindle::testing::LzssChunk;
    using brindle::testing::StoredChunk;
    const Bytes plain = Pattern(70000);  // more than one pass of the transfer buffer
    Add(TestEntry::Plain("PLAIN.BIN", plain), plain);

    const Bytes text = brindle::testing::WordText(150000, 1);  // several LZSS chunks
    Add(TestEntry::Chunked("LZSS.TXT", brindle::testing::LzssChunks(text),
                           static_cast<std::int32_t>(text.size())),
        text);

    const Bytes first = Pattern(32767), second = BytesOf("and the rest");
    Add(TestEntry::Chunked("STORED.BIN", Concat({StoredChunk(first), StoredChunk(second)}),
                           static_cast<std::int32_t>(first.size() + second.size())),
        Concat({first, second}));

    const Bytes head = BytesOf("Stored head. "), body = brindle::testing::WordText(20000, 2),
                tail = BytesOf(" Tail");
    Add(TestEntry::Chunked("Mixed.Txt",
                           Concat({StoredChunk(head), LzssChunk(brindle::testing::LzssEncode(body)),
                                   StoredChunk(tail)}),
                           static_cast<std::int32_t>(head.size() + body.size() + tail.size())),
        Concat({head, body, tail}));

    Add(TestEntry::Plain("EMPTY", {}), {});

    // Neither plain nor chunked: the file is made, and stays empty.
    TestEntry other = TestEntry::Plain("TYPE48.DAT", BytesOf("not copied"));
    other.type = 48;
    Add(other, {});
  }

  void Add(TestEntry entry, const Bytes& yields) {
    expected[entry.name] = yields;
    directory.entries.push_back(std::move(entry));
  }

  // Another directory first, so that the one extracted is not the first.
  ArchiveWriter Archive() const {
    ArchiveWriter archive;
    archive.Add({"OTHER", {TestEntry::Plain("NOT.THIS", BytesOf("wrong directory"))}});
    archive.Add(directory);
    return archive;
  }
};

// A directory of entries large enough to take several reads each, with
// the bytes each must yield.
struct ManyEntries {
  static constexpr int kCount = 24;
  ArchiveWriter archive;
  Yields expected;

  ManyEntries() {
    TestDirectory directory{"MANY", {}};
    for (int i = 0; i < kCount; ++i) {
      const std::string name = "FILE" + std::to_string(100 + i) + ".BIN";
      Bytes data = Pattern(70000);
      data[0] = static_cast<std::uint8_t>(i);
      expected[name] = data;
      directory.entries.push_back(TestEntry::Plain(name, std::move(data)));
    }
    archive.Add(std::move(directory));
  }
};

}  // namespace windowtest
