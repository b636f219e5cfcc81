#include "DialogSeam.h"

#include <QDialog>
#include <QFileDialog>

#include "SelectFolderUnit.h"

QString DialogSeam::ChooseFolder(TfrmSelectFolder& chooser) {
  return chooser.Choose();
}

QString QtDialogs::RunOpenDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& title, const QString& text,
                            QMessageBox::Icon icon) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

int QtDialogs::RunModal(QDialog& dialog) {
  return dialog.exec();
}

DialogSeam& RealDialogs() {
  static QtDialogs dialogs;
  return dialogs;
}
