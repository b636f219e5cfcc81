#pragma once

// The main window Form1, as Qt draws it: it creates the controls, forwards
// clicks, keys and drops to its logic (logic::MainWindow), and does what
// the logic asks of it (logic::MainWindowFace). It decides nothing itself:
// the context menus hold what the logic lists, and their items, Delete in
// the list and Ctrl+S go to its commands.

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/logic/MainWindow.h"
#include "ui/logic/MainWindowFace.h"

class QCheckBox;
class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFileDialog;
class QLabel;
class QPoint;
class QPushButton;
class QShortcut;

namespace brindle::ui {

class DialogSeam;
class MouseClickTree;
class ReportListView;
class TForm2;
class TGauge;
class TfrmAbout;
class TfrmSelectFolder;

class TForm1 : public QWidget, private logic::MainWindowFace {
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

  // The open archive and its directory index. Not to be used while a
  // command runs.
  const brindle::ArchiveState& Archive() const { return logic_.Archive(); }

  // Opens the file "Load DAT" chose, on the command's worker thread: the
  // archive's file by default. Tests put a source of their own here.
  void SetArchiveOpener(logic::MainWindow::ArchiveOpener opener) {
    logic_.SetArchiveOpener(std::move(opener));
  }

  // Loads the archive at path as "Load DAT" does once its dialog has chosen
  // it. The program calls it for the archive named on its command line.
  void LoadArchiveFile(const QString& path);

  // True while a command that shows the progress window (a load, a batch)
  // runs; its work is on a worker thread meanwhile.
  bool CommandRunning() const { return logic_.CommandRunning(); }

 private slots:
  // Each control's event, forwarded to the logic's handler for it.
  void Button2Click();    // "Load DAT": LoadArchive
  void TreeView1Click();  // a click, or Enter or Space, in the tree: ListDirectory
  void Button3Click();    // "Exit": Exit
  void Button4Click();    // "Extract folder": ExtractDirectory
  void Button5Click();    // "Extract file(s)": ExtractSelection
  void Button1Click();    // "About...": ShowAbout

 protected:
  // Drags and drops go to the logic, which says where they would go: local
  // files over the list are added to the directory it shows, one local file
  // elsewhere loads as if "Load DAT" had chosen it. Anything else is refused
  // while dragged over.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The close box goes to the logic, which says whether the window goes.
  void closeEvent(QCloseEvent* event) override;

 private:
  // What a drag carries and whether it is over the list, for the logic.
  logic::DraggedFiles DraggedOf(const QDropEvent& event) const;
  bool OverList(const QDropEvent& event) const;

  void CreateControls();
  void CreateOpenDialog();
  void CreateEditKeys();
  // Shows a context menu of these items at `at` on the screen and runs the
  // command of the item chosen.
  void ShowMenu(const std::vector<logic::MenuItem>& items, const QPoint& at);
  // Hands this window's seam to the secondary windows.
  void ShareDialogs();

  // What the logic asks of this window.
  void ShowBox(const logic::Box& box) override;
  void ClearTree() override;
  void AddNodes(const std::vector<std::string>& names) override;
  int SelectedNode() const override;
  void RemoveNodesFrom(int node) override;
  void MarkNewNode(int node) override;
  void ClearRows() override;
  void AddRow(const brindle::ListedEntry& entry) override;
  std::vector<std::int32_t> SelectedRows() const override;
  void RemoveRowsFrom(std::int32_t row) override;
  void MarkRow(std::int32_t row, logic::RowMark mark, const std::string& tip) override;
  bool ExtendedChecked() const override;
  void SetLabel(const std::string& text) override;
  void ShowGauge(std::int32_t maximum, std::int32_t position) override;
  void HideGauge() override;
  void EnableButton(logic::MainButton button, bool enabled) override;
  std::optional<std::string> AskArchive() override;
  std::vector<std::string> AskFiles(const std::string& title, bool several) override;
  std::optional<std::string> AskNewArchive() override;
  std::optional<std::string> AskDirectoryName() override;
  bool Ask(const logic::Question& question) override;
  logic::UnsavedAnswer AskUnsaved(const logic::Question& question) override;
  logic::OpenResult OpenFile(const std::string& path) override;
  void DragFiles(const std::vector<std::string>& paths) override;
  void EndProgram() override;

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
  // Delete in the list, Ctrl+S anywhere in the window.
  QShortcut* DeleteKey;
  QShortcut* SaveKey;

  TForm2* Form2 = nullptr;
  TfrmSelectFolder* frmSelectFolder = nullptr;
  TfrmAbout* frmAbout = nullptr;

  DialogSeam* dialogs_;
  logic::MainWindow logic_;
};

}  // namespace brindle::ui
