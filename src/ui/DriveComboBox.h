#pragma once

// The drive selector of the folder chooser: one item per drive, its mount
// point and volume label with an icon for its kind. It is not linked to the
// folder list; its owner moves the list when the selection changes
// (currentIndexChanged).

#include <QComboBox>
#include <QList>

#include "ui/DriveList.h"

namespace brindle::ui {

class DriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveComboBox(QWidget* parent = nullptr);

  // Replaces the items; the selection is set without a change signal.
  void SetDrives(const QList<Drive>& drives);
  const QList<Drive>& Drives() const { return drives_; }

  // Shows the drive in `index` without a change signal.
  void ShowDrive(int index);

  // The drive shown, or nullptr when there are none.
  const Drive* CurrentDrive() const;

 private:
  QList<Drive> drives_;
};

// The text the selector shows for a drive: the mount point, and the volume
// label in brackets where there is one.
QString DriveText(const Drive& drive);

}  // namespace brindle::ui
