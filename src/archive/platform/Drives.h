#pragma once

// The drives the folder chooser offers, as the system knows them.
//
// On a POSIX system a drive is a mounted file system that a person would
// browse; the mount table also holds the kernel's own views (proc, sysfs,
// cgroups, the tmpfs mounts under /run and /dev and the like), which are
// left out. The face lists the mounts with its toolkit, which also finds
// their labels, and keeps those these rules accept (posix/Drives.cpp).
//
// Windows has drive letters instead, each with a kind the system reports;
// its face lists them with the system's calls and needs none of these
// rules, which are built on POSIX systems only.

#include <string>

namespace brindle {

// The kind of a drive picks its icon in the drive selector.
enum class DriveKind { Removable, Fixed, Network, CdRom, RamDisk };

// Whether a mount is one a person would browse.
bool IsBrowsableMount(const std::string& mountPoint, const std::string& fileSystemType);

// The kind of a mount, from its file system type and where it is mounted.
DriveKind KindOfMount(const std::string& mountPoint, const std::string& fileSystemType);

}  // namespace brindle
