#pragma once

// The application's windows, set up for a benchmark: created, the main window
// shown, an archive loaded through "Load DAT" and its first directory
// selected in the tree. The dialogs answer without a person.

#include <QApplication>
#include <QString>
#include <QTreeWidget>
#include <string>

#include "DialogSeam.h"
#include "MainFormUnit.h"
#include "MouseClickTree.h"
#include "Startup.h"
#include "archive/Hooks.h"

namespace benchwindows {

// Answers "Load DAT" with archivePath and the folder chooser with folder, and
// keeps the text of the last message box shown.
class BenchDialogs final : public DialogSeam {
 public:
  std::string archivePath;
  QString folder;
  QString lastMessage;

  QString RunOpenDialog(QFileDialog&) override { return QString::fromStdString(archivePath); }
  QString ChooseFolder(TfrmSelectFolder&) override { return folder; }
  void ShowMessage(QWidget*, const QString&, const QString& text, QMessageBox::Icon) override {
    lastMessage = text;
  }
  int RunModal(QDialog&) override { return 0; }
};

struct ShownMainWindow {
  ApplicationWindows windows = CreateWindows();
  BenchDialogs dialogs;
  TForm1& form = *windows.Form1;

  explicit ShownMainWindow(const std::string& archivePath, const QString& folder = {}) {
    dialogs.archivePath = archivePath;
    dialogs.folder = folder;
    form.SetDialogs(dialogs);
    form.show();
    QApplication::processEvents();
    form.Button2Click();
    form.TreeView1->topLevelItem(0)->setSelected(true);
    QApplication::processEvents();
  }
};

}  // namespace benchwindows
