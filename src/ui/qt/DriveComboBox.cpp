#include "ui/qt/DriveComboBox.h"

#include <QFile>
#include <QSignalBlocker>
#include <QStyle>

#include "ui/logic/FolderChooser.h"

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

// The logic's text for the drive. The mount point is the file system's
// bytes, the label UTF-8 text: both decode as the file system's names do.
QString SelectorText(const Drive& drive) {
  return QFile::decodeName(QByteArray::fromStdString(logic::DriveText(drive)));
}

}  // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  setIconSize({16, 16});
}

void DriveComboBox::SetDrives(const std::vector<Drive>& drives) {
  const QSignalBlocker quiet(this);
  clear();
  for (const Drive& drive : drives)
    addItem(style()->standardIcon(IconFor(drive.kind)), SelectorText(drive));
}

void DriveComboBox::ShowDrive(int index) {
  const QSignalBlocker quiet(this);
  setCurrentIndex(index);
}

}  // namespace brindle::ui
