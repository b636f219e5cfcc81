#pragma once

// A folder of this program's own under the temporary folder, for the files
// it hands to other programs (an entry opened with the desktop's
// application, entries dragged out). The folder holds a lock file, locked
// while the program runs. A program that ended without removing its folder
// (killed, crashed, its session gone) leaves it unlocked, and the next start
// removes it, so that such folders do not pile up.

#include <cstddef>
#include <string>

#include "archive/platform/NativeFile.h"

namespace brindle {

class OwnedPrivateFolder {
 public:
  // Makes a new folder for this user alone in parent, under prefix and six
  // characters, and locks it. Fails (IoFailure) when it cannot be made.
  OwnedPrivateFolder(const std::string& parent, const std::string& prefix);
  // Removes the folder with everything in it, by bytes (names that are not
  // UTF-8 too), and then gives up the lock.
  ~OwnedPrivateFolder();
  OwnedPrivateFolder(const OwnedPrivateFolder&) = delete;
  OwnedPrivateFolder& operator=(const OwnedPrivateFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  UniqueDescriptor lock_;
};

// The name of the lock file inside a private folder.
inline constexpr const char* kPrivateFolderLock = ".brindle-lock";

// Removes the private folders of prefix in parent that this user made and
// that no running program holds any more; folders of other users, links
// and anything else under such a name are left alone, and so is a folder
// too new to have its lock yet. Returns how many were removed; nothing that
// fails here is reported (the folder is left for the next start).
std::size_t RemoveAbandonedPrivateFolders(const std::string& parent, const std::string& prefix);

namespace internal {

// The system's side (posix/, windows/): whether folder is a private folder
// of this user that no program holds, and the removal of a folder with
// everything in it.
bool AbandonedPrivateFolder(const std::string& folder);
void RemovePrivateTree(const std::string& path);

}  // namespace internal

}  // namespace brindle
