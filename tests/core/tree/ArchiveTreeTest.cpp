// The names a mounted archive shows: escapes for names a folder cannot hold,
// numbers for names that collide, and the way back to the original name.

#include <gtest/gtest.h>

#include "archive/format/ArchiveFormat.h"
#include "archive/tree/ArchiveTree.h"
#include "archive/tree/TreeNames.h"

namespace brindle::cli {
namespace {

using namespace std::string_literals;

TEST(MountNames, EscapesOnlyWhatAFolderCannotHoldAndReadsBack) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"README.TXT", "README.TXT"},
      {"a\\b:c", "a\\b:c"},  // legal here, though extract refuses them
      {"\xE9t\xE9", "\xE9t\xE9"},
      {"a/b", "a%2Fb"},
      {"/", "%2F"},
      {"nul\0byte"s, "nul%00byte"},
      {"50%", "50%25"},
      {"%2F", "%252F"},
      {".", "%2E"},
      {"..", "%2E%2E"},
      {"...", "..."},
      {".hidden", ".hidden"},
      {"", "%"},
      {"%", "%25"},
      {"FILE~1", "FILE~1"},
      {"x%~2", "x%25~2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapedName(c.name), c.shown);
    EXPECT_EQ(UnescapedName(c.shown), (OriginalName{c.name, 1}));
    for (int n : {2, 3, 12}) {
      std::string duplicate = DuplicateName(c.shown, n);
      EXPECT_EQ(UnescapedName(duplicate), (OriginalName{c.name, n})) << duplicate;
    }
  }
}

TEST(MountNames, TextsNoNameIsShownAsAreNotReadBack) {
  for (std::string text : {"%2f", "%41", "%", "%~2", "a%~1", "a%~02", "a%~", "a%~x", "a%4", "a%G0",
                           "", "a/b", "%2E%2Ex", "."}) {
    if (text == "%") continue;  // the empty name
    EXPECT_FALSE(UnescapedName(text).has_value()) << text;
  }
}

EntryRecord Entry(const std::string& name, std::int32_t size = 1) {
  EntryRecord record;
  record.FileName = name;
  record.Type = 32;
  record.Size = size;
  return record;
}

// Every path in the tree, folders with a trailing '/'.
std::vector<std::string> Paths(const ArchiveTree& tree,
                               ArchiveTree::Node folder = ArchiveTree::kRoot) {
  std::vector<std::string> paths;
  for (ArchiveTree::Node child : tree.Children(folder)) {
    if (tree.IsFolder(child)) {
      paths.push_back(tree.PathOf(child) + "/");
      for (const std::string& below : Paths(tree, child)) paths.push_back(below);
    } else {
      paths.push_back(tree.PathOf(child));
    }
  }
  return paths;
}

TEST(ArchiveTree, LaysDirectoriesOutAsExtractAllDoes) {
  ArchiveTree tree;
  tree.AddDirectory("levels\\forest");
  tree.AddEntry(Entry("Map.BIN"));
  tree.AddDirectory("docs");
  tree.AddEntry(Entry("README.TXT", 7));
  tree.AddEntry(Entry("b.txt"));
  tree.AddDirectory("levels");
  tree.AddEntry(Entry("INDEX"));
  tree.AddDirectory("empty");
  tree.Finish();
  EXPECT_EQ(Paths(tree),
            (std::vector<std::string>{"docs/", "docs/README.TXT", "docs/b.txt", "empty/", "levels/",
                                      "levels/INDEX", "levels/forest/", "levels/forest/Map.BIN"}));
  ArchiveTree::Node docs = *tree.Lookup(ArchiveTree::kRoot, "docs");
  ArchiveTree::Node readme = *tree.Lookup(docs, "README.TXT");
  EXPECT_EQ(tree.Size(readme), 7);
  EXPECT_EQ(tree.Parent(readme), docs);
  EXPECT_FALSE(tree.Lookup(docs, "readme.txt").has_value());
  EXPECT_EQ(tree.SubfolderCount(*tree.Lookup(ArchiveTree::kRoot, "levels")), 1u);
}

TEST(ArchiveTree, CollisionsAndUnshowableNamesAreAllKept) {
  ArchiveTree tree;
  tree.AddDirectory("a");
  tree.AddEntry(Entry("x"));
  tree.AddEntry(Entry("x"));
  tree.AddEntry(Entry("b"));  // a file beside the folder b below
  tree.AddEntry(Entry(".."));
  tree.AddEntry(Entry("c/d"));
  tree.AddEntry(Entry(""));
  tree.AddEntry(Entry("x%~2"));
  tree.AddDirectory("a\\b");
  tree.AddDirectory("a");  // a second directory of the same shown name
  tree.AddEntry(Entry("x"));
  tree.AddDirectory("\\..\\");
  tree.AddEntry(Entry("y"));
  tree.Finish();
  EXPECT_EQ(Paths(tree), (std::vector<std::string>{
                             "%/",
                             "%/%2E%2E/",
                             "%/%2E%2E/%/",
                             "%/%2E%2E/%/y",
                             "a/",
                             "a/%",
                             "a/%2E%2E",
                             "a/b/",
                             "a/b%~2",
                             "a/c%2Fd",
                             "a/x",
                             "a/x%25~2",
                             "a/x%~2",
                             "a%~2/",
                             "a%~2/x",
                         }));
}

}  // namespace
}  // namespace brindle::cli
