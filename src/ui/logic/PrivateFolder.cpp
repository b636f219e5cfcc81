/*
 * Makes and sweeps private folders with the same parent and prefix, so the sweep looks where they
 * are made.
 */
#include "ui/logic/PrivateFolder.h"

#include "archive/platform/FolderPaths.h"

namespace brindle::ui::logic {

std::string PrivateFoldersParent() {
  return TemporaryFolder();
}

PrivateFolder::PrivateFolder() : folder_(PrivateFoldersParent(), kPrivateFolderPrefix) {}

// The call needs its brindle:: qualifier: unqualified, the name would find this function, which
// takes no arguments.
void RemoveAbandonedPrivateFolders() {
  brindle::RemoveAbandonedPrivateFolders(PrivateFoldersParent(), kPrivateFolderPrefix);
}

}  // namespace brindle::ui::logic
