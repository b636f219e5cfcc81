// The mount table of a POSIX system as the folder chooser reads it: which
// mounts are drives a person would browse, and of what kind. Windows lists
// drive letters instead and has no such rules.

#include <gtest/gtest.h>

#include "archive/platform/Drives.h"

namespace brindle {
namespace {

#ifndef _WIN32
TEST(MountTable, DrivesAreClassifiedAsAPersonWouldBrowseThem) {
  struct Case {
    const char* mountPoint;
    const char* type;
    bool browsable;
    DriveKind kind;
  };
  const Case cases[] = {
      {"/", "ext4", true, DriveKind::Fixed},
      {"/proc", "proc", false, DriveKind::Fixed},
      {"/sys/fs/cgroup/cpu", "cgroup", false, DriveKind::Fixed},
      {"/dev/shm", "tmpfs", false, DriveKind::RamDisk},
      {"/run/user/1000", "tmpfs", false, DriveKind::RamDisk},
      {"/snap/core/1", "squashfs", false, DriveKind::Fixed},
      {"/tmp", "tmpfs", true, DriveKind::RamDisk},
      {"/run/media/ann/STICK", "vfat", true, DriveKind::Removable},
      {"/media/ann/STICK", "exfat", true, DriveKind::Removable},
      {"/media/ann/GAME", "iso9660", true, DriveKind::CdRom},
      {"/mnt/share", "cifs", true, DriveKind::Network},
      {"/home/ann/remote", "fuse.sshfs", true, DriveKind::Network},
      {"/mnt/data", "xfs", true, DriveKind::Fixed},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.mountPoint);
    EXPECT_EQ(IsBrowsableMount(test.mountPoint, test.type), test.browsable);
    EXPECT_EQ(KindOfMount(test.mountPoint, test.type), test.kind);
  }
}
#endif

}  // namespace
}  // namespace brindle
