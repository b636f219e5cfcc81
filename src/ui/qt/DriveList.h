#pragma once

// The drives the folder chooser offers, as Qt finds them: the machine's
// mounted file systems (QStorageInfo), with the logic's rules for which a
// person would browse and of what kind each is (logic/Drives.h). The list
// comes through DriveProvider so that tests can offer drives of their own,
// including ones that cannot be entered.

#include <vector>

#include "ui/logic/FolderChooserFace.h"

namespace brindle::ui {

using logic::Drive;
using logic::DriveKind;

class DriveProvider {
 public:
  virtual ~DriveProvider() = default;
  // The drives in the order the selector shows them.
  virtual std::vector<Drive> Drives() const = 0;
};

// The machine's mounted file systems: "/" first, then the others by mount
// point.
class MountedDrives : public DriveProvider {
 public:
  std::vector<Drive> Drives() const override;
};

}  // namespace brindle::ui
