#pragma once

// The drives the folder chooser offers. On Linux a drive is a mounted file
// system that a person would browse; pseudo file systems (proc, sysfs,
// cgroups, the tmpfs mounts under /run and /dev and the like) are left out.
// A face lists the mounts with its toolkit and sorts them with these rules.

#include <string>
#include <vector>

#include "ui/logic/FolderChooserFace.h"

namespace brindle::ui::logic {

// Whether a mount is one a person would browse.
bool IsBrowsableMount(const std::string& mountPoint, const std::string& fileSystemType);

// The kind of a mount, from its file system type and where it is mounted.
DriveKind KindOfMount(const std::string& mountPoint, const std::string& fileSystemType);

// The drive holding `folder`: the one whose mount point is the longest
// leading part of it, compared folder by folder; -1 when none holds it.
int DriveIndexForFolder(const std::vector<Drive>& drives, const std::string& folder);

// The selector's order: "/" first, then the others by mount point.
void SortDrives(std::vector<Drive>& drives);

}  // namespace brindle::ui::logic
