#pragma once

// The drives the folder chooser offers. On Linux a drive is a mounted file
// system that a person would browse; pseudo file systems (proc, sysfs,
// cgroups, the tmpfs mounts under /run and /dev and the like) are left out.
// The list comes through DriveProvider so that tests can offer drives of their
// own, including ones that cannot be entered.

#include <QByteArray>
#include <QList>
#include <QString>

namespace brindle::ui {

// The kind of a drive picks its icon in the drive selector.
enum class DriveKind { Removable, Fixed, Network, CdRom, RamDisk };

struct Drive {
  QString mountPoint;  // as the system reports it: "/", "/media/usb"
  QString label;       // the volume label, or empty
  DriveKind kind = DriveKind::Fixed;
};

class DriveProvider {
 public:
  virtual ~DriveProvider() = default;
  // The drives in the order the selector shows them.
  virtual QList<Drive> Drives() const = 0;
};

// The machine's mounted file systems: "/" first, then the others by mount
// point.
class MountedDrives : public DriveProvider {
 public:
  QList<Drive> Drives() const override;
};

// Whether a mount is one a person would browse.
bool IsBrowsableMount(const QString& mountPoint, const QByteArray& fileSystemType);

// The kind of a mount, from its file system type and where it is mounted.
DriveKind KindOfMount(const QString& mountPoint, const QByteArray& fileSystemType);

// The folder at the top of a drive. Like a drive's root elsewhere it ends
// with the separator ("/", "/media/usb/"), so a name is appended to it
// without a second one.
QString RootFolder(const QString& mountPoint);

// The drive holding `folder`: the one whose mount point is the longest
// leading part of it, compared folder by folder; -1 when none holds it.
int DriveIndexForFolder(const QList<Drive>& drives, const QString& folder);

}  // namespace brindle::ui
