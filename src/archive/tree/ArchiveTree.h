#pragma once

// The folder tree that a mounted archive shows, built from the directory
// names and entry records, in archive order. It is laid out as the extraction of a
// whole archive lays out its output: each directory is the folder named by the tree's name
// of it, '\' separating folder levels, and holds one file per entry. Names
// that could not be shown as they are, and names that would collide, get the
// escaped names of MountNames.h; nothing is left out.
//
// Nodes are numbered from 1, the root, in the order they were added; the
// numbers serve as inode numbers and never change.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/format/ArchiveFormat.h"

namespace brindle {

class ArchiveTree {
 public:
  using Node = std::uint64_t;
  static constexpr Node kRoot = 1;

  ArchiveTree();

  // Starts a directory, by the name the tree shows; the entries added next
  // are its files.
  void AddDirectory(const std::string& shownName);
  void AddEntry(const EntryRecord& record);
  // Gives every node its final name and orders the folders for lookup.
  // Nothing may be added afterwards.
  void Finish();

  std::size_t NodeCount() const { return nodes_.size(); }
  bool Contains(Node node) const { return node >= 1 && node <= nodes_.size(); }
  bool IsFolder(Node node) const { return At(node).folder >= 0; }
  const std::string& Name(Node node) const { return At(node).name; }
  Node Parent(Node node) const { return At(node).parent; }
  // The entry behind a file node.
  std::int32_t Type(Node node) const { return At(node).type; }
  std::int32_t Offset(Node node) const { return At(node).offset; }
  std::int32_t Size(Node node) const { return At(node).size; }

  // A folder's children, ordered by name.
  const std::vector<Node>& Children(Node folder) const;
  std::size_t SubfolderCount(Node folder) const;
  std::optional<Node> Lookup(Node folder, const std::string& name) const;
  // The node's path from the root, such as "sounds/Boom.wav".
  std::string PathOf(Node node) const;

 private:
  struct NodeData {
    std::string name;  // escaped; the final name once finished
    Node parent = 0;
    std::int32_t folder = -1;  // index into folders_, or -1 for a file
    std::int32_t type = 0;
    std::int32_t offset = 0;
    std::int32_t size = 0;
  };
  struct Folder {
    std::vector<Node> subfolders;  // in the order they were made
    std::vector<Node> files;       // in archive order
    std::vector<Node> children;    // by name, once finished
    bool ownedByDirectory = false;
    // While building: the first subfolder of each escaped name.
    std::unordered_map<std::string, Node> firstSubfolder;
  };

  const NodeData& At(Node node) const { return nodes_.at(node - 1); }
  NodeData& At(Node node) { return nodes_.at(node - 1); }
  Node NewFolder(Node parent, const std::string& escapedName);

  std::vector<NodeData> nodes_;
  std::vector<Folder> folders_;
  Node currentDirectory_ = 0;
};

}  // namespace brindle
