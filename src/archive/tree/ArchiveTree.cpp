/*
 * Builds a folder tree in two stages: directories and entries are added in archive order, then
 * Finish settles the names and sorts each folder. Nodes sit in one flat list and refer to each
 * other by number; a folder node also holds an index into a second list, which keeps what lies
 * below it. AddDirectory sets the current directory that AddEntry files under, so it has to come
 * first.
 */
#include "archive/tree/ArchiveTree.h"

#include <algorithm>
#include <stdexcept>

#include "archive/format/DirectoryNames.h"
#include "archive/tree/TreeNames.h"

namespace brindle {

ArchiveTree::ArchiveTree() {
  // Node n sits at nodes_[n - 1], so the root has to be pushed first to become node 1; its parent,
  // 0, is no node.
  nodes_.push_back(NodeData{"", kRoot, 0});
  folders_.emplace_back();
  folders_[0].ownedByDirectory = true;  // the root is no directory's to take
}

ArchiveTree::Node ArchiveTree::NewFolder(Node parent, const std::string& escapedName) {
  NodeData data;
  data.name = escapedName;
  data.parent = parent;
  data.folder = static_cast<std::int32_t>(folders_.size());
  nodes_.push_back(std::move(data));
  folders_.emplace_back();
  Node node = nodes_.size();
  // Looked up only now: the emplace_back above may move folders_, which would leave an earlier
  // reference dangling.
  Folder& above = folders_[static_cast<std::size_t>(At(parent).folder)];
  above.subfolders.push_back(node);
  // emplace keeps an existing key, so the first folder of a name stays the one that deeper
  // directories go into.
  above.firstSubfolder.emplace(escapedName, node);
  return node;
}

void ArchiveTree::AddDirectory(const std::string& shownName) {
  std::vector<std::string> parts = FolderParts(shownName);
  Node at = kRoot;
  // The folders above: the first folder of each name, made when missing.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string escaped = EscapedName(parts[i]);
    Folder& folder = folders_[static_cast<std::size_t>(At(at).folder)];
    auto found = folder.firstSubfolder.find(escaped);
    at = found != folder.firstSubfolder.end() ? found->second : NewFolder(at, escaped);
  }
  // The directory's own folder: one made on the way for a deeper directory
  // is taken over; one that another directory has taken already is not
  // shared, a new one of the same name is made (and numbered in Finish).
  std::string escaped = EscapedName(parts.back());
  Folder& folder = folders_[static_cast<std::size_t>(At(at).folder)];
  auto found = folder.firstSubfolder.find(escaped);
  // Parts {a, b} and then {a}: the second call takes over the unowned a. A further {a} finds it
  // owned and makes a second folder.
  Node own = found != folder.firstSubfolder.end() &&
                     !folders_[static_cast<std::size_t>(At(found->second).folder)].ownedByDirectory
                 ? found->second
                 : NewFolder(at, escaped);
  folders_[static_cast<std::size_t>(At(own).folder)].ownedByDirectory = true;
  currentDirectory_ = own;
}

void ArchiveTree::AddEntry(const EntryRecord& record) {
  if (currentDirectory_ == 0) throw std::logic_error("an entry outside any directory");
  NodeData data;
  data.name = EscapedName(record.FileName);
  data.parent = currentDirectory_;
  data.type = record.Type;
  data.offset = record.Offset;
  data.size = record.Size;
  nodes_.push_back(std::move(data));
  folders_[static_cast<std::size_t>(At(currentDirectory_).folder)].files.push_back(nodes_.size());
}

void ArchiveTree::Finish() {
  for (Folder& folder : folders_) {
    folder.firstSubfolder.clear();
    std::unordered_map<std::string, int> holders;
    folder.children.reserve(folder.subfolders.size() + folder.files.size());
    // Folders are counted before files, so a folder a keeps its name and a file a beside it
    // becomes a%~2.
    for (const std::vector<Node>* group : {&folder.subfolders, &folder.files}) {
      for (Node node : *group) {
        std::string& name = At(node).name;
        int n = ++holders[name];
        if (n > 1) name = DuplicateName(name, n);
        folder.children.push_back(node);
      }
    }
    // Sorted after the numbering, as Lookup's binary search goes by the final names.
    std::sort(folder.children.begin(), folder.children.end(),
              [&](Node a, Node b) { return At(a).name < At(b).name; });
    folder.files.clear();
    folder.files.shrink_to_fit();
  }
  // Makes a later AddEntry throw.
  currentDirectory_ = 0;
}

// For a file node the index -1 turns into a huge one, so at() throws std::out_of_range.
const std::vector<ArchiveTree::Node>& ArchiveTree::Children(Node folder) const {
  return folders_.at(static_cast<std::size_t>(At(folder).folder)).children;
}

std::size_t ArchiveTree::SubfolderCount(Node folder) const {
  return folders_.at(static_cast<std::size_t>(At(folder).folder)).subfolders.size();
}

std::optional<ArchiveTree::Node> ArchiveTree::Lookup(Node folder, const std::string& name) const {
  const std::vector<Node>& children = Children(folder);
  auto found = std::lower_bound(
      children.begin(), children.end(), name,
      [&](Node node, const std::string& wanted) { return At(node).name < wanted; });
  if (found == children.end() || At(*found).name != name) return std::nullopt;
  return *found;
}

// Climbs to the root, putting each name in front; the root itself gives an empty path.
std::string ArchiveTree::PathOf(Node node) const {
  std::string path;
  for (; node != kRoot; node = At(node).parent) {
    path = path.empty() ? At(node).name : At(node).name + "/" + path;
  }
  return path;
}

}  // namespace brindle
