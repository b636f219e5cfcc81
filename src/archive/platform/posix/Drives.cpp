// The mount table of a POSIX system as the folder chooser reads it.

#include <algorithm>
#include <initializer_list>

#include "archive/platform/Drives.h"

namespace brindle {
namespace {

bool IsAtOrBelow(const std::string& path, const std::string& top) {
  return path == top || path.starts_with(top + '/');
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* name) { return value == name; });
}

}  // namespace

bool IsBrowsableMount(const std::string& mountPoint, const std::string& fileSystemType) {
  // The kernel's own views of processes, devices and settings.
  if (IsAtOrBelow(mountPoint, "/proc") || IsAtOrBelow(mountPoint, "/sys") ||
      IsAtOrBelow(mountPoint, "/dev")) {
    return false;
  }
  if (IsOneOf(
          fileSystemType,
          {"proc",       "sysfs",   "cgroup",    "cgroup2",    "devpts",          "devtmpfs",
           "mqueue",     "debugfs", "tracefs",   "securityfs", "pstore",          "bpf",
           "configfs",   "fusectl", "hugetlbfs", "autofs",     "binfmt_misc",     "efivarfs",
           "rpc_pipefs", "nsfs",    "selinuxfs", "squashfs",   "fuse.gvfsd-fuse", "fuse.portal"})) {
    return false;
  }
  // /run holds the system's runtime state in memory; removable media mounted
  // under /run/media are real drives.
  if (IsAtOrBelow(mountPoint, "/run") && !IsAtOrBelow(mountPoint, "/run/media")) {
    return false;
  }
  return true;
}

DriveKind KindOfMount(const std::string& mountPoint, const std::string& fileSystemType) {
  if (IsOneOf(fileSystemType,
              {"nfs", "nfs4", "cifs", "smb", "smbfs", "smb3", "sshfs", "fuse.sshfs", "9p"})) {
    return DriveKind::Network;
  }
  if (IsOneOf(fileSystemType, {"iso9660", "udf"})) return DriveKind::CdRom;
  if (IsOneOf(fileSystemType, {"tmpfs", "ramfs"})) return DriveKind::RamDisk;
  if (mountPoint.starts_with("/media/") || mountPoint.starts_with("/run/media/")) {
    return DriveKind::Removable;
  }
  return DriveKind::Fixed;
}

}  // namespace brindle
