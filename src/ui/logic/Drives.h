#pragma once

// The drives the folder chooser offers, in its order, and the drive that
// holds a folder. Which mounts are drives, and of what kind, is the
// system's (archive/platform/Drives.h).

#include <string>
#include <vector>

#include "ui/logic/FolderChooserFace.h"

namespace brindle::ui::logic {

// The drive holding `folder`: the one whose mount point is the longest
// leading part of it, compared folder by folder; -1 when none holds it.
int DriveIndexForFolder(const std::vector<Drive>& drives, const std::string& folder);

// The selector's order: "/" first, then the others by mount point.
void SortDrives(std::vector<Drive>& drives);

}  // namespace brindle::ui::logic
