#include "ui/qt/DriveList.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include "archive/platform/Drives.h"
#include "ui/logic/Drives.h"

namespace brindle::ui {

std::vector<Drive> MountedDrives::Drives() const {
  std::vector<Drive> drives;
  QSet<QString> seen;
  auto add = [&drives](const QStorageInfo& volume) {
    const std::string mountPoint = QFile::encodeName(volume.rootPath()).toStdString();
    drives.push_back({mountPoint, volume.name().toStdString(),
                      KindOfMount(mountPoint, volume.fileSystemType().toStdString())});
  };
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString mountPoint = volume.rootPath();
    // A file mounted over a file (containers do this for /etc/hosts) is no
    // drive, and a mount point mounted over twice is listed once.
    if (!IsBrowsableMount(QFile::encodeName(mountPoint).toStdString(),
                          volume.fileSystemType().toStdString()) ||
        seen.contains(mountPoint) || !QFileInfo(mountPoint).isDir()) {
      continue;
    }
    seen.insert(mountPoint);
    add(volume);
  }
  if (!seen.contains("/")) add(QStorageInfo::root());
  logic::SortDrives(drives);
  return drives;
}

}  // namespace brindle::ui
