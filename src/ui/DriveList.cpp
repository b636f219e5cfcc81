/*
 * Turns the system's mount table into the sorted drive list and finds the drive a folder belongs
 * to. Drives() passes each mounted volume through IsBrowsableMount, drops repeats, and gives the
 * rest a kind from KindOfMount. DriveIndexForFolder works on any such list and compares paths as
 * text, without touching the disk.
 */
#include "ui/DriveList.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

namespace brindle::ui {

namespace {

bool IsAtOrBelow(const QString& path, const QString& top) {
  // The added slash makes the match stop at a folder's end: "/dev/shm" is below "/dev", but
  // "/devices" is not.
  return path == top || path.startsWith(top + '/');
}

bool IsOneOf(const QByteArray& value, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* name) { return value == name; });
}

}  // namespace

bool IsBrowsableMount(const QString& mountPoint, const QByteArray& fileSystemType) {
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

DriveKind KindOfMount(const QString& mountPoint, const QByteArray& fileSystemType) {
  if (IsOneOf(fileSystemType,
              {"nfs", "nfs4", "cifs", "smb", "smbfs", "smb3", "sshfs", "fuse.sshfs", "9p"})) {
    return DriveKind::Network;
  }
  if (IsOneOf(fileSystemType, {"iso9660", "udf"})) return DriveKind::CdRom;
  if (IsOneOf(fileSystemType, {"tmpfs", "ramfs"})) return DriveKind::RamDisk;
  // The path is looked at only after the file system type, so an iso9660 disc at "/media/disc" is
  // a CdRom and not Removable.
  if (mountPoint.startsWith("/media/") || mountPoint.startsWith("/run/media/")) {
    return DriveKind::Removable;
  }
  return DriveKind::Fixed;
}

QString RootFolder(const QString& mountPoint) {
  return mountPoint.endsWith('/') ? mountPoint : mountPoint + '/';
}

int DriveIndexForFolder(const QList<Drive>& drives, const QString& folder) {
  const QString cleaned = QDir::cleanPath(folder);
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < drives.size(); ++i) {
    const QString root = RootFolder(QDir::cleanPath(drives[i].mountPoint));
    // Both sides end with a slash. "/media/usb" therefore matches its own mount point, while
    // "/media/usb2" becomes "/media/usb2/" and does not match "/media/usb/"; it falls to "/",
    // whose length is 1.
    const bool holds = RootFolder(cleaned).startsWith(root);
    // With equal lengths the earlier drive stays, because only a longer root replaces it.
    if (holds && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  return best;
}

QList<Drive> MountedDrives::Drives() const {
  QList<Drive> drives;
  QSet<QString> seen;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString mountPoint = volume.rootPath();
    const QByteArray type = volume.fileSystemType();
    // A file mounted over a file (containers do this for /etc/hosts) is no
    // drive, and a mount point mounted over twice is listed once.
    if (!IsBrowsableMount(mountPoint, type) || seen.contains(mountPoint) ||
        !QFileInfo(mountPoint).isDir()) {
      continue;
    }
    seen.insert(mountPoint);
    drives.append({mountPoint, volume.name(), KindOfMount(mountPoint, type)});
  }
  // The root is added even when the loop left it out, for example because its type is squashfs, so
  // the list has at least one drive.
  if (!seen.contains("/")) {
    const QStorageInfo root = QStorageInfo::root();
    drives.append({"/", root.name(), KindOfMount("/", root.fileSystemType())});
  }
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
    // When just one of the two is "/", that one goes first; otherwise the paths are compared,
    // which keeps the ordering consistent for std::sort.
    if ((a.mountPoint == "/") != (b.mountPoint == "/")) return a.mountPoint == "/";
    return a.mountPoint < b.mountPoint;
  });
  return drives;
}

}  // namespace brindle::ui
