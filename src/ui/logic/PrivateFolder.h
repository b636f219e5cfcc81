#pragma once

// A folder of the program's own under the system's temporary folder: made
// readable by this user only, locked while the program runs, and removed
// with everything in it when the object goes. A program that could not
// remove its folder (killed, crashed) leaves it unlocked, and the next start
// removes it (RemoveAbandonedPrivateFolders).

#include <string>

#include "archive/platform/PrivateFolders.h"

namespace brindle::ui::logic {

class PrivateFolder {
 public:
  // Makes the folder; throws brindle::IoFailure when it cannot be made.
  PrivateFolder();

  const std::string& Path() const { return folder_.Path(); }

 private:
  brindle::OwnedPrivateFolder folder_;
};

// The temporary folder the private folders are made in, and their prefix.
std::string PrivateFoldersParent();
inline constexpr char kPrivateFolderPrefix[] = "brindle-";

// Removes the private folders that earlier runs of this user left behind.
void RemoveAbandonedPrivateFolders();

}  // namespace brindle::ui::logic
