/*
 * Fills the box with one row per drive and keeps the drives beside it in the same order, so a row
 * number is also an index into that list. Both methods that change the selection from code silence
 * the box's signals while they do so.
 */
#include "ui/DriveComboBox.h"

#include <QSignalBlocker>
#include <QStyle>

namespace brindle::ui {

namespace {

QStyle::StandardPixmap IconFor(DriveKind kind) {
  switch (kind) {
    case DriveKind::Removable:
      return QStyle::SP_DriveFDIcon;
    case DriveKind::Network:
      return QStyle::SP_DriveNetIcon;
    case DriveKind::CdRom:
      return QStyle::SP_DriveCDIcon;
    case DriveKind::RamDisk:
      return QStyle::SP_ComputerIcon;
    case DriveKind::Fixed:
      break;
  }
  return QStyle::SP_DriveHDIcon;
}

}  // namespace

QString DriveText(const Drive& drive) {
  return drive.label.isEmpty() ? drive.mountPoint
                               : QStringLiteral("%1 [%2]").arg(drive.mountPoint, drive.label);
}

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  setIconSize({16, 16});
}

void DriveComboBox::SetDrives(const QList<Drive>& drives) {
  // clear() and the first addItem(), which selects row 0, would otherwise tell listeners of a
  // change nobody made.
  const QSignalBlocker quiet(this);
  clear();
  drives_ = drives;
  for (const Drive& drive : drives_)
    addItem(style()->standardIcon(IconFor(drive.kind)), DriveText(drive));
}

void DriveComboBox::ShowDrive(int index) {
  const QSignalBlocker quiet(this);
  setCurrentIndex(index);
}

const Drive* DriveComboBox::CurrentDrive() const {
  const int index = currentIndex();
  // The pointer leads into drives_, so it must not be kept past the next SetDrives.
  return index >= 0 && index < drives_.size() ? &drives_[index] : nullptr;
}

}  // namespace brindle::ui
