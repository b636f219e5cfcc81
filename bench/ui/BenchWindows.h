#pragma once

// The application's windows, set up for a benchmark: created, the main window
// shown, an archive loaded through "Load DAT" and its first directory
// selected in the tree. The dialogs answer without a person.

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMetaObject>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>
#include <optional>
#include <string>

#include "archive/Hooks.h"
#include "ui/qt/DialogSeam.h"
#include "ui/qt/Gauge.h"
#include "ui/qt/MainFormUnit.h"
#include "ui/qt/MouseClickTree.h"
#include "ui/qt/ReportListView.h"
#include "ui/qt/SelectFolderUnit.h"
#include "ui/qt/Startup.h"

namespace benchwindows {

// Answers "Load DAT" with archivePath and the folder chooser with folder,
// dismisses every other dialog and menu (the benchmarks edit nothing), and
// keeps the text of the last message box shown.
class BenchDialogs final : public brindle::ui::DialogSeam {
 public:
  std::string archivePath;
  QString folder;
  QString lastMessage;

  QString RunOpenDialog(QFileDialog&) override { return QString::fromStdString(archivePath); }
  QStringList RunFileDialog(QFileDialog&) override { return {}; }
  void ShowMessage(QWidget*, const QString&, const QString& text, QMessageBox::Icon,
                   const QString&) override {
    lastMessage = text;
  }
  // The folder chooser answers as a person would: it opens the folder, then
  // "Select".
  int RunModal(QDialog& window) override {
    if (auto* chooser = qobject_cast<brindle::ui::TfrmSelectFolder*>(&window)) {
      chooser->Logic().OpenFolder(QFile::encodeName(folder).toStdString());
      chooser->Logic().SelectFolder();
    }
    return 0;
  }
  std::optional<QString> AskFolderName(QWidget*) override { return std::nullopt; }
  std::optional<QString> AskDirectoryName(QWidget*) override { return std::nullopt; }
  bool AskQuestion(QWidget*, const QString&, const QString&) override { return false; }
  brindle::ui::logic::UnsavedAnswer AskUnsaved(QWidget*, const QString&, const QString&) override {
    return brindle::ui::logic::UnsavedAnswer::Cancel;
  }
  QAction* RunMenu(QMenu&, const QPoint&) override { return nullptr; }
};

// The control of `window` with the fixed object name `name`.
template <typename Control>
Control& Find(const QWidget& window, const char* name) {
  auto* control = window.findChild<Control*>(name, Qt::FindDirectChildrenOnly);
  if (!control) qFatal("%s has no %s", qPrintable(window.objectName()), name);
  return *control;
}

struct ShownMainWindow {
  brindle::ui::ApplicationWindows windows = brindle::ui::CreateWindows();
  BenchDialogs dialogs;
  brindle::ui::TForm1& form = *windows.Form1;
  brindle::ui::MouseClickTree& tree = Find<brindle::ui::MouseClickTree>(form, "TreeView1");
  brindle::ui::ReportListView& list = Find<brindle::ui::ReportListView>(form, "ListView1");
  brindle::ui::TGauge& gauge = Find<brindle::ui::TGauge>(form, "Gauge1");
  QCheckBox& checkBox = Find<QCheckBox>(form, "CheckBox1");

  explicit ShownMainWindow(const std::string& archivePath, const QString& folder = {}) {
    dialogs.archivePath = archivePath;
    dialogs.folder = folder;
    form.SetDialogs(dialogs);
    form.show();
    QApplication::processEvents();
    Find<QPushButton>(form, "Button2").click();  // "Load DAT"
    WaitForCommand();
    tree.topLevelItem(0)->setSelected(true);
    QApplication::processEvents();
  }

  // What a click in the tree runs: the handler TreeView1Click.
  void ClickTree() { QMetaObject::invokeMethod(&form, "TreeView1Click"); }
  // "Extract folder", until its result box is shown: the batch runs on a
  // worker thread while the event loop goes on.
  void ExtractFolder() {
    Find<QPushButton>(form, "Button4").click();
    WaitForCommand();
  }

  void WaitForCommand() {
    while (form.CommandRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
};

}  // namespace benchwindows
