// The tree of a whole archive, read from the open archive: each directory's
// folder from its shown name, its entries as files, and a block that cannot
// be read failing the read with its place.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "archive/ByteSource.h"
#include "archive/format/ArchiveState.h"
#include "archive/tree/ArchiveTreeReading.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"

namespace brindle {
namespace {

using testing::ArchiveWriter;
using testing::BytesOf;
using testing::TestDirectory;
using testing::TestEntry;

void Load(ArchiveState& state, const ArchiveWriter& writer) {
  NoProgress progress;
  NoDirectoryDisplay directories;
  state.LoadIndex(std::make_unique<MemorySource>(writer.Build()), progress, directories);
}

TEST(ReadArchiveTree, LaysOutEveryDirectoryAndEntry) {
  ArchiveWriter writer;
  writer.Add({"Data\\Sub", {TestEntry::Plain("A.TXT", BytesOf("a"))}});
  writer.Add({"TOP", {TestEntry::Plain("b.bin", BytesOf("bb"))}});
  ArchiveState state;
  Load(state, writer);
  const ArchiveTree tree = ReadArchiveTree(state);
  std::set<std::string> files;
  for (ArchiveTree::Node node = 1; node <= tree.NodeCount(); ++node) {
    if (!tree.IsFolder(node))
      files.insert(tree.PathOf(node) + " " + std::to_string(tree.Size(node)));
  }
  EXPECT_EQ(files, (std::set<std::string>{"data/sub/A.TXT 1", "top/b.bin 2"}));
}

TEST(ReadArchiveTree, FailsWithThePlaceOfADirectoryItCannotRead) {
  ArchiveWriter writer;
  writer.Add({"GOOD", {TestEntry::Plain("A", BytesOf("a"))}});
  TestDirectory bad{"BAD", {}};
  bad.entryCount = -1;
  writer.Add(bad);
  ArchiveState state;
  Load(state, writer);
  EXPECT_EQ(testing::FailurePlaceText([&] { ReadArchiveTree(state); }), "1 BAD");
}

}  // namespace
}  // namespace brindle
