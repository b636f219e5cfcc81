// The archive's file as a source of bytes: opened from a path, read, and
// each failure to open it told in its own words.

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/ByteSource.h"
#include "archive/format/ArchiveFormat.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/Platform.h"

namespace brindle {
namespace {

using testing::FailureText;

TEST(FileSource, OpensAndReadsARealFile) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a.dat", {0, 0, 0, 42, 3, 'a', 'b', 'c'});
  ArchiveStream stream(FileSource::Open((dir / "a.dat").string()));
  EXPECT_EQ(ReadBE32(stream), 42);
  EXPECT_EQ(ReadName(stream), "abc");
  stream.Close();
}

TEST(FileSource, OpenFailuresCarryTheirTexts) {
  testing::TempDir dir;
  testing::WriteFile(dir / "file", {1});
  EXPECT_EQ(FailureText([&] { FileSource::Open((dir / "missing.dat").string()); }),
            "File not found");
  EXPECT_EQ(FailureText([&] { FileSource::Open(dir.path().string()); }), "File access denied");
  // A path through a file: Linux says "not a directory", Windows "not found".
  EXPECT_EQ(FailureText([&] { FileSource::Open((dir / "file" / "x").string()); }),
            testing::OnWindows ? "File not found" : "Invalid filename");
}

}  // namespace
}  // namespace brindle
