#include "SelectFolderUnit.h"

QString ChosenFolder;

TfrmSelectFolder::TfrmSelectFolder(QWidget* mainWindow) : QDialog(mainWindow) {
  setObjectName("frmSelectFolder");
  setWindowTitle("Select da folda");
}
