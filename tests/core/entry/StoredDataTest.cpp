// An entry's stored extent: the bytes of the archive its data takes, by the
// rule of its type, and a refusal, with the kind of its damage, of data that
// would not extract whole.

#include "archive/entry/StoredData.h"

#include <gtest/gtest.h>

#include <memory>

#include "archive/Failures.h"
#include "archive/TransferBuffer.h"
#include "archive/format/ArchiveStream.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"

namespace brindle::testing {
namespace {

ArchiveStream StreamOver(const Bytes& bytes) {
  return ArchiveStream(std::make_unique<MemorySource>(bytes));
}

TEST(StoredData, ExtentFollowsEachTypesRule) {
  // Data at 100: a plain entry, two chunks yielding 6 + 6 for a Size of 10
  // followed by a third that no reader reaches, and bytes for other types.
  Bytes data(100, 0xAA);
  PutBytes(data, BytesOf("0123456789"));                     // 100..109
  PutBytes(data, StoredChunk(BytesOf("aaaaaa")));            // 110..117
  PutBytes(data, LzssChunk(LzssEncode(BytesOf("bbbbbb"))));  // 118..
  const auto third = static_cast<std::int32_t>(data.size());
  PutBytes(data, StoredChunk(BytesOf("cccccc")));
  // Last, a chunk declaring 10 bytes of which the archive holds 5.
  const auto cutPayload = static_cast<std::int32_t>(data.size());
  PutBytes(data, StoredChunk(BytesOf("abcdefghij")));
  data.resize(data.size() - 5);
  ArchiveStream archive = StreamOver(data);
  TransferBuffer scratch;

  struct Case {
    const char* what;
    EntryRecord record;
    StoredExtent extent;
  } cases[] = {
      {"plain", {"p", 32, 100, 10, 0}, {100, 10}},
      {"plain, negative Size", {"p", 32, 100, -5, 0}, {100, 0}},
      {"chunks up to Size", {"c", 64, 110, 10, 0}, {110, third - 110}},
      {"chunks, Size 0", {"c", 64, 110, 0, 0}, {110, 0}},
      {"other type: PackedSize", {"o", 16, 100, 0, 7}, {100, 7}},
      {"other type, negative PackedSize", {"o", 16, 100, 50, -1}, {100, 0}},
      {"other type, negative Offset", {"o", 48, -4, 50, 9}, {-4, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredExtentOf(archive, c.record, scratch), c.extent) << c.what;
  }

  // Data that would not extract whole cannot be carried across.
  const EntryRecord cutPlain{"p", 32, 100, 1000, 0};
  const EntryRecord cutChunks{"c", 64, third, 100, 0};
  // Its bytes reach Size, so a reader takes them; its extent is not whole.
  const EntryRecord cutLastPayload{"cut payload", 64, cutPayload, 3, 0};
  const EntryRecord packedPastTheEnd{"packed past the end", 7, 100, 0, 1000};
  for (const EntryRecord& record : {cutPlain, cutChunks, cutLastPayload, packedPastTheEnd}) {
    try {
      StoredExtentOf(archive, record, scratch);
      ADD_FAILURE() << record.FileName << " should fail";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Kind(), FailureKind::EndOfArchive) << failure.what();
    }
  }

  Bytes copied;
  EXPECT_EQ(
      CopyStoredBytes(
          archive, {110, third - 110},
          [&](const std::uint8_t* b, std::size_t n) { copied.insert(copied.end(), b, b + n); },
          scratch),
      third - 110);
  EXPECT_EQ(copied, Bytes(data.begin() + 110, data.begin() + third));
  EXPECT_EQ(FirstChunkDecodedSize(archive, {"c", 64, 110, 10, 0}, scratch), 6u);
}

TEST(StoredData, DataThatWouldNotExtractWholeFailsWithTheKindOfItsDamage) {
  const Bytes archiveBytes = Concat({StoredChunk(BytesOf("ok")), LzssChunk(ExpandingLzssStream()),
                                     StoredChunk(BytesOf("CUT-SHORT"))});
  const std::int32_t cutAt =
      static_cast<std::int32_t>(archiveBytes.size() - StoredChunk(BytesOf("CUT-SHORT")).size());
  ArchiveStream archive(std::make_unique<MemorySource>(archiveBytes));
  TransferBuffer scratch;
  struct Case {
    EntryRecord record;
    FailureKind kind;
    const char* text;
  };
  const Case cases[] = {
      {{"corrupt", 64, 0, 100, 0},
       FailureKind::CorruptChunk,
       "The entry's data cannot be read whole: a compressed chunk behind its first 2 of 100 "
       "bytes is corrupt; the rest reads as zeros"},
      {{"cut", 64, cutAt, 100, 0},
       FailureKind::EndOfArchive,
       "The entry's data cannot be read whole: its data ends after 9 of its 100 bytes (cut "
       "short by the end of the archive); the rest reads as zeros"},
      {{"outside", 64, -7, 100, 0},
       FailureKind::EndOfArchive,
       "The entry's data cannot be read whole: its Offset -7 lies outside the archive; it reads "
       "as zeros"},
  };
  for (const Case& c : cases) {
    for (bool extent : {true, false}) {
      try {
        if (extent) {
          StoredExtentOf(archive, c.record, scratch);
        } else {
          FirstChunkDecodedSize(archive, c.record, scratch);
        }
        ADD_FAILURE() << c.record.FileName << " should fail";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.Kind(), c.kind) << c.record.FileName;
        EXPECT_STREQ(failure.what(), c.text);
      }
    }
  }
}

}  // namespace
}  // namespace brindle::testing
