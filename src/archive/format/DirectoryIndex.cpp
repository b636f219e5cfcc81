/*
 * Keeps lookups in the two parallel lists within bounds, throwing IndexFailure for a number
 * outside them.
 */
#include "archive/format/DirectoryIndex.h"

#include "archive/Failures.h"

namespace brindle {
namespace {

bool Within(std::int64_t i, std::size_t size) {
  return i >= 0 && static_cast<std::uint64_t>(i) < size;
}

}  // namespace

void DirectoryIndex::Clear() {
  names_.clear();
  blockPositions_.clear();
}

const std::string& DirectoryIndex::Name(std::int64_t i) const {
  if (!Within(i, names_.size())) {
    throw IndexFailure("No directory number " + std::to_string(i) + " in the index");
  }
  return names_[static_cast<std::size_t>(i)];
}

std::int64_t DirectoryIndex::BlockPosition(std::int64_t i) const {
  // Checked against its own list, which can be the shorter one: with five names and three
  // positions, Name(3) succeeds but BlockPosition(3) throws.
  if (!Within(i, blockPositions_.size())) {
    throw IndexFailure("The directory index is incomplete; load the archive again");
  }
  return blockPositions_[static_cast<std::size_t>(i)];
}

}  // namespace brindle
