#pragma once

// The drive selector of the folder chooser: one item per drive, its mount
// point and volume label with an icon for its kind. It is not linked to the
// folder list; its owner forwards a change of the selection
// (currentIndexChanged) to the chooser's logic.

#include <QComboBox>

#include <vector>

#include "ui/qt/DriveList.h"

namespace brindle::ui {

class DriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveComboBox(QWidget* parent = nullptr);

  // Replaces the items; the selection is set without a change signal.
  void SetDrives(const std::vector<Drive>& drives);

  // Shows the drive in `index` without a change signal.
  void ShowDrive(int index);
};

}  // namespace brindle::ui
