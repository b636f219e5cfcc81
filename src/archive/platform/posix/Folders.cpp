#include "archive/platform/Folders.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "archive/Failures.h"
#include "archive/platform/OutputFileParts.h"

namespace brindle {
namespace {

// Calls take(item) for every entry of the folder at path but "." and "..".
template <typename Take>
void ForEachName(const std::string& path, Take take) {
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
  if (!folder) throw IoFailure::FromErrno(errno);
  errno = 0;
  while (const dirent* item = ::readdir(folder.get())) {
    const std::string name = item->d_name;
    if (name != "." && name != "..") take(name, *item);
    errno = 0;
  }
  if (errno != 0) throw IoFailure::FromErrno(errno);
}

}  // namespace

std::vector<std::string> NamesInFolder(const std::string& path) {
  std::vector<std::string> names;
  ForEachName(path, [&](const std::string& name, const dirent&) { names.push_back(name); });
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> SubfolderNames(const std::string& path) {
  std::vector<std::string> names;
  ForEachName(path, [&](const std::string& name, const dirent& item) {
    bool isFolder = item.d_type == DT_DIR;
    // The listing does not always tell the kind, and never where a link
    // leads: then the path is looked at, following links.
    if (item.d_type == DT_UNKNOWN || item.d_type == DT_LNK) {
      struct stat status {};
      isFolder =
          ::stat(internal::ChildPath(path, name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }
    if (isFolder) names.push_back(name);
  });
  std::sort(names.begin(), names.end());
  return names;
}

void EnterFolder(const std::string& path) {
  if (::chdir(path.c_str()) != 0) throw IoFailure::FromErrno(errno);
}

bool FolderMade::Exists() const {
  return error == EEXIST;
}

bool FolderMade::AboveMissing() const {
  return error == ENOENT;
}

void FolderMade::ThrowIfFailed() const {
  if (!Made()) throw IoFailure::FromErrno(error);
}

FolderMade MakeFolder(const std::string& path, FolderAccess access) {
  const mode_t mode = access == FolderAccess::OwnerOnly ? S_IRWXU : S_IRWXU | S_IRWXG | S_IRWXO;
  if (::mkdir(path.c_str(), mode) == 0) return {};
  return {errno};
}

std::string MakePrivateFolder(const std::string& parent, const std::string& prefix) {
  // mkdtemp makes the folder with mode 0700 under a name nobody else holds.
  std::string pattern = internal::ChildPath(parent, prefix + "XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) throw IoFailure::FromErrno(errno);
  return pattern;
}

}  // namespace brindle
