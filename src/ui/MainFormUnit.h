#pragma once

// The main window Form1: it loads an archive, shows its directories in
// TreeView1 and, for the directory clicked, its entries in ListView1. Its
// extraction buttons start the batch commands.

#include <QWidget>

#include <cstdint>

#include "archive/ArchiveState.h"

class QCheckBox;
class QFileDialog;
class QLabel;
class QPushButton;

namespace brindle::ui {

class DialogSeam;
class MouseClickTree;
class ReportListView;
class TForm2;
class TGauge;
class TfrmAbout;
class TfrmSelectFolder;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The secondary windows, created after this one at start-up. They open
  // their dialogs through this window's seam.
  void AttachWindows(TForm2* progress, TfrmSelectFolder* folderChooser, TfrmAbout* about);

  // The seam every window opens its dialogs through; the real Qt dialogs by
  // default.
  void SetDialogs(DialogSeam& dialogs);

  // The open archive and its directory index.
  const brindle::ArchiveState& Archive() const { return archive_; }

 private slots:
  void Button2Click();    // "Load DAT"
  void TreeView1Click();  // a mouse click in the tree: list the selected directory
  void Button3Click();    // "Exit"
  void Button4Click();    // "Extract folder"
  void Button5Click();    // "Extract file(s)"
  void Button1Click();    // "About..."

 private:
  // The two extraction commands run the same batch and differ only in which
  // entries they write.
  enum BatchSelection { EveryEntry, SelectedRows };

  void CreateControls();
  void CreateOpenDialog();

  // The batch: asks the folder chooser for ChosenFolder, then writes the
  // entries of the directory selected in the tree into it under the progress
  // window. It reports "Done extracting files!" or, for any failure, "Could
  // not extract the file!"; either way it ends with the progress window
  // closed and ChosenFolder empty.
  void RunBatch(BatchSelection selection);
  // Whether entry k (counting from 1) is written. "Extract file(s)" fails for
  // an entry that has no row in the list.
  bool WantsEntry(BatchSelection selection, std::int32_t k) const;

  // Hands this window's seam to the secondary windows.
  void ShareDialogs();

  // The controls, in the order they are created.
  QLabel* Label1;
  TGauge* Gauge1;
  ReportListView* ListView1;
  MouseClickTree* TreeView1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  QCheckBox* CheckBox1;
  QPushButton* Button1;
  QFileDialog* OpenDialog1;

  TForm2* Form2 = nullptr;
  TfrmSelectFolder* frmSelectFolder = nullptr;
  TfrmAbout* frmAbout = nullptr;

  brindle::ArchiveState archive_;
  DialogSeam* dialogs_;
};

}  // namespace brindle::ui
