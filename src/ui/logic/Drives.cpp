#include "ui/logic/Drives.h"

#include <algorithm>
#include <initializer_list>

#include "ui/logic/FolderPaths.h"

namespace brindle::ui::logic {

namespace {

bool IsAtOrBelow(const std::string& path, const std::string& top) {
  return path == top || path.starts_with(top + '/');
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* name) { return value == name; });
}

// The path with "." parts, repeated separators and a trailing separator
// taken out, as the folder list compares folders.
std::string CleanPath(const std::string& path) {
  std::string cleaned;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = NextSeparator(path, start);
    const std::string part = path.substr(start, end - start);
    if (start == 0) {
      cleaned = part;
    } else if (!part.empty() && part != ".") {
      cleaned = ChildFolder(cleaned, part);
    }
    if (start == 0 && end < path.size() && (part.empty() || part.back() == ':')) {
      cleaned += kSeparator;
    }
    start = end + 1;
  }
  return cleaned;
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

int DriveIndexForFolder(const std::vector<Drive>& drives, const std::string& folder) {
  const std::string inFolder = RootFolder(CleanPath(folder));
  int best = -1;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    const std::string root = RootFolder(CleanPath(drives[i].mountPoint));
    if (inFolder.starts_with(root) && (best < 0 || root.size() > bestLength)) {
      best = static_cast<int>(i);
      bestLength = root.size();
    }
  }
  return best;
}

void SortDrives(std::vector<Drive>& drives) {
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
    if ((a.mountPoint == "/") != (b.mountPoint == "/")) return a.mountPoint == "/";
    return a.mountPoint < b.mountPoint;
  });
}

}  // namespace brindle::ui::logic
