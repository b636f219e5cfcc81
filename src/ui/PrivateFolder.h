#pragma once

// A folder of the program's own under the system's temporary folder: made
// readable by this user only, locked while the program runs, and removed
// with everything in it when the object goes. It is handled by its bytes
// throughout, so files whose names are not UTF-8 (an archive's names are
// bytes) are removed too; a removal through QString names would leave them
// behind. A program that could not remove its folder (killed, crashed)
// leaves it unlocked, and the next start removes it
// (RemoveAbandonedPrivateFolders).

#include <QByteArray>

#include "archive/platform/PrivateFolders.h"

namespace brindle::ui {

class PrivateFolder {
 public:
  // Makes the folder; throws brindle::IoFailure when it cannot be made.
  PrivateFolder();

  const QByteArray& Path() const { return path_; }

 private:
  brindle::OwnedPrivateFolder folder_;
  QByteArray path_;
};

// The temporary folder the private folders are made in, and their prefix.
QByteArray PrivateFoldersParent();
inline constexpr const char* kPrivateFolderPrefix = "brindle-";

// Removes the private folders that earlier runs of this user left behind.
void RemoveAbandonedPrivateFolders();

}  // namespace brindle::ui
