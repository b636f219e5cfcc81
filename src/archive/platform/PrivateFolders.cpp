#include "archive/platform/PrivateFolders.h"

#include "archive/Failures.h"
#include "archive/platform/Folders.h"
#include "archive/platform/OutputFileParts.h"

namespace brindle {
namespace {

// The characters that MakePrivateFolder puts behind the prefix.
constexpr std::size_t kUniqueCharacters = 6;

}  // namespace

std::size_t RemoveAbandonedPrivateFolders(const std::string& parent, const std::string& prefix) {
  std::size_t removed = 0;
  try {
    for (const std::string& name : NamesInFolder(parent)) {
      if (name.size() != prefix.size() + kUniqueCharacters ||
          name.compare(0, prefix.size(), prefix) != 0) {
        continue;
      }
      const std::string folder = internal::ChildPath(parent, name);
      if (!internal::AbandonedPrivateFolder(folder)) continue;
      internal::RemovePrivateTree(folder);
      ++removed;
    }
  } catch (const Failure&) {
    // A temporary folder that cannot be read holds nothing to clear.
  }
  return removed;
}

}  // namespace brindle
