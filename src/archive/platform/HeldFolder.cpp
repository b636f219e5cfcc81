// The parts of the safe output layer that need no system call; the rest is
// in posix/HeldFolder.cpp or windows/HeldFolder.cpp.

#include <atomic>
#include <cstdio>
#include <random>

#include "archive/platform/HeldFolder.h"
#include "archive/platform/OutputFileParts.h"

namespace brindle {

namespace internal {

std::string TemporaryFileName(unsigned long processId) {
  static std::atomic<std::uint64_t> counter{0};
  static const std::uint64_t seed = std::random_device{}();
  char name[64];
  std::snprintf(name, sizeof name, ".brindle-%lu-%llx-%llx.tmp", processId,
                static_cast<unsigned long long>(seed & 0xFFFFFFFF),
                static_cast<unsigned long long>(counter.fetch_add(1)));
  return name;
}

std::string ChildPath(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  return path + name;
}

}  // namespace internal

std::string HeldFolder::PathOf(const std::string& name) const {
  return internal::ChildPath(path_, name);
}

void ReplacingFile::Commit() {
  CommitAs(name_);
}

}  // namespace brindle
