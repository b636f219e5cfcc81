#include "ui/qt/DriveComboBox.h"

#include <QFile>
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
  const QString mountPoint = QFile::decodeName(QByteArray::fromStdString(drive.mountPoint));
  if (drive.label.empty()) return mountPoint;
  return QStringLiteral("%1 [%2]").arg(mountPoint, QString::fromStdString(drive.label));
}

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  setIconSize({16, 16});
}

void DriveComboBox::SetDrives(const std::vector<Drive>& drives) {
  const QSignalBlocker quiet(this);
  clear();
  for (const Drive& drive : drives)
    addItem(style()->standardIcon(IconFor(drive.kind)), DriveText(drive));
}

void DriveComboBox::ShowDrive(int index) {
  const QSignalBlocker quiet(this);
  setCurrentIndex(index);
}

}  // namespace brindle::ui
