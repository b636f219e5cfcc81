#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brindle {

inline constexpr std::int32_t MaxDirectories = 10000;

// Per directory, its name as read and where its DirectoryBlock begins.
// Positions are recorded by the second pass of a load; a load that fails
// part-way leaves fewer positions than names, and a directory without a
// recorded position cannot be opened.
class DirectoryIndex {
 public:
  void Clear();
  void AddName(std::string name) { names_.push_back(std::move(name)); }
  void AddBlockPosition(std::int64_t position) { blockPositions_.push_back(position); }

  std::size_t NameCount() const { return names_.size(); }
  // Directory i's name as read, or IndexFailure when the index has none.
  const std::string& Name(std::int64_t i) const;
  // The block position of directory i, or IndexFailure when none was recorded.
  std::int64_t BlockPosition(std::int64_t i) const;

 private:
  std::vector<std::string> names_;
  std::vector<std::int64_t> blockPositions_;
};

}  // namespace brindle
