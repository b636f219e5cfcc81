// The archive as a tree of folders and files, as a mounted archive serves
// it: directories laid out as extract --all lays them out, and every entry
// kept, also where names collide or cannot be shown.

#include <gtest/gtest.h>

#include "archive/format/ArchiveFormat.h"
#include "archive/tree/ArchiveTree.h"

namespace brindle::cli {
namespace {

using namespace std::string_literals;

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
