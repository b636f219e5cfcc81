#pragma once

// Fake faces for the window logic: they keep what a face would show (the
// tree, the rows, the label, the gauges, the drive selector, the folder
// list), answer the dialogs from what the test sets, and record every box
// with where it stood and how the windows stood when it was shown. The
// four windows' logic is wired as at start-up (Windows), and work on the
// worker thread is driven by calling Tick as a face's timer would.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/Hooks.h"
#include "ui/logic/AboutBox.h"
#include "ui/logic/AboutBoxFace.h"
#include "ui/logic/FolderChooser.h"
#include "ui/logic/FolderChooserFace.h"
#include "ui/logic/MainWindow.h"
#include "ui/logic/MainWindowFace.h"
#include "ui/logic/ProgressWindow.h"
#include "ui/logic/ProgressWindowFace.h"

namespace logictest {

using namespace brindle::ui::logic;

// A box as it was shown: over which window, and how things stood.
struct ShownBox {
  Box box;
  std::string over;  // "main", "progress", "chooser", "about"
  bool progressShown = false;
  std::int32_t progressMax = 0;
  std::int32_t progressPosition = 0;
};

struct Screen {
  std::vector<ShownBox> boxes;
  // Filled in by Windows: the progress face, for the boxes' snapshots.
  std::function<void(ShownBox&)> snapshot;

  void Record(const Box& box, const char* over) {
    ShownBox shown{box, over};
    if (snapshot) snapshot(shown);
    boxes.push_back(shown);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const ShownBox& shown : boxes) texts.push_back(shown.box.text);
    return texts;
  }
};

class FakeProgressFace final : public ProgressWindowFace {
 public:
  explicit FakeProgressFace(Screen& screen) : screen_(screen) {}
  bool shown = false;
  int shows = 0;
  bool ticking = false;
  std::int32_t maximum = 100;
  std::int32_t position = 0;

  void ShowBox(const Box& box) override { screen_.Record(box, "progress"); }
  void ShowWindow() override {
    shown = true;
    ++shows;
  }
  void HideWindow() override { shown = false; }
  void ShowProgress(std::int32_t max, std::int32_t pos) override {
    maximum = max;
    position = pos;
  }
  void StartTicks() override { ticking = true; }
  void StopTicks() override { ticking = false; }

 private:
  Screen& screen_;
};

class FakeMainFace final : public MainWindowFace {
 public:
  explicit FakeMainFace(Screen& screen) : screen_(screen) {}

  std::vector<std::string> tree;
  std::vector<bool> newNodes;  // by node: shown as a new directory
  int selectedNode = -1;
  std::vector<brindle::ListedEntry> rows;
  // By row: the mark and tool tip it shows.
  std::vector<RowMark> marks;
  std::vector<std::string> tips;
  std::vector<std::int32_t> selectedRows;
  bool extended = true;
  std::string label;
  std::vector<std::string> labels;  // every text it was given
  bool gaugeShown = false;
  std::int32_t gaugeMax = 100;
  std::int32_t gaugePosition = 0;
  // For each row added: whether the gauge was shown, and its values.
  struct RowMoment {
    std::string label;
    bool gaugeShown;
    std::int32_t gaugeMax;
    std::int32_t gaugePosition;
  };
  std::vector<RowMoment> rowMoments;
  bool button4 = false;
  bool button5 = false;
  std::deque<std::optional<std::string>> archiveAnswers;
  int openDialogRuns = 0;
  std::vector<std::string> openedFiles;
  // What each file handed to the desktop comes to, in order; opened once
  // these run out. Only what is opened is kept.
  std::deque<OpenResult> openResults;
  std::vector<std::vector<std::string>> draggedFiles;
  bool progressShownAtDrag = false;
  std::function<bool()> progressShown;
  bool ended = false;

  void ShowBox(const Box& box) override { screen_.Record(box, "main"); }
  void ClearTree() override {
    tree.clear();
    newNodes.clear();
    selectedNode = -1;
  }
  void AddNodes(const std::vector<std::string>& names) override {
    tree.insert(tree.end(), names.begin(), names.end());
    newNodes.resize(tree.size(), false);
  }
  int SelectedNode() const override { return selectedNode; }
  void RemoveNodesFrom(int node) override {
    tree.resize(static_cast<std::size_t>(node));
    newNodes.resize(tree.size());
    if (selectedNode >= node) selectedNode = -1;
  }
  void MarkNewNode(int node) override { newNodes.at(static_cast<std::size_t>(node)) = true; }
  void ClearRows() override {
    rows.clear();
    marks.clear();
    tips.clear();
    selectedRows.clear();
  }
  void AddRow(const brindle::ListedEntry& entry) override {
    rows.push_back(entry);
    marks.push_back(RowMark::None);
    tips.emplace_back();
    rowMoments.push_back({label, gaugeShown, gaugeMax, gaugePosition});
  }
  void RemoveRowsFrom(std::int32_t row) override {
    const auto size = static_cast<std::size_t>(row);
    rows.resize(size);
    marks.resize(size);
    tips.resize(size);
    std::erase_if(selectedRows, [row](std::int32_t selected) { return selected >= row; });
  }
  void MarkRow(std::int32_t row, RowMark mark, const std::string& tip) override {
    marks.at(static_cast<std::size_t>(row)) = mark;
    tips.at(static_cast<std::size_t>(row)) = tip;
  }
  std::vector<std::int32_t> SelectedRows() const override { return selectedRows; }
  bool ExtendedChecked() const override { return extended; }
  void SetLabel(const std::string& text) override {
    label = text;
    labels.push_back(text);
  }
  void ShowGauge(std::int32_t maximum, std::int32_t position) override {
    gaugeShown = true;
    gaugeMax = maximum;
    gaugePosition = position;
  }
  void HideGauge() override {
    gaugeShown = false;
    gaugePosition = 0;
  }
  void EnableButton(MainButton button, bool enabled) override {
    if (button == MainButton::ExtractDirectory) button4 = enabled;
    if (button == MainButton::ExtractSelection) button5 = enabled;
  }
  std::optional<std::string> AskArchive() override {
    ++openDialogRuns;
    if (archiveAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = archiveAnswers.front();
    archiveAnswers.pop_front();
    return answer;
  }
  // The editing dialogs' answers, in order; an empty list or nothing is a
  // dismissal. Each question is kept, and answered from `answers` (Yes
  // when it runs out).
  std::deque<std::vector<std::string>> fileAnswers;
  std::vector<std::pair<std::string, bool>> fileDialogs;  // title, several
  std::deque<std::optional<std::string>> newArchiveAnswers;
  std::deque<std::optional<std::string>> directoryNameAnswers;
  std::vector<Question> questions;
  std::deque<bool> answers;
  // The "Unsaved changes" question's answers (Discard when it runs out);
  // the question is kept with the others.
  std::deque<UnsavedAnswer> unsavedAnswers;

  std::vector<std::string> AskFiles(const std::string& title, bool several) override {
    fileDialogs.emplace_back(title, several);
    if (fileAnswers.empty()) return {};
    std::vector<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> AskNewArchive() override { return Next(newArchiveAnswers); }
  std::optional<std::string> AskDirectoryName() override { return Next(directoryNameAnswers); }
  bool Ask(const Question& question) override {
    questions.push_back(question);
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

  UnsavedAnswer AskUnsaved(const Question& question) override {
    questions.push_back(question);
    if (unsavedAnswers.empty()) return UnsavedAnswer::Discard;
    const UnsavedAnswer answer = unsavedAnswers.front();
    unsavedAnswers.pop_front();
    return answer;
  }

  OpenResult OpenFile(const std::string& path) override {
    OpenResult result = OpenResult::Opened;
    if (!openResults.empty()) {
      result = openResults.front();
      openResults.pop_front();
    }
    if (result == OpenResult::Opened) openedFiles.push_back(path);
    return result;
  }
  void DragFiles(const std::vector<std::string>& paths) override {
    draggedFiles.push_back(paths);
    progressShownAtDrag = progressShown && progressShown();
  }
  void EndProgram() override { ended = true; }

 private:
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
  }

  Screen& screen_;
};

class FakeChooserFace final : public FolderChooserFace {
 public:
  explicit FakeChooserFace(Screen& screen) : screen_(screen) {}

  std::vector<Drive> drives;
  std::vector<Drive> shownDrives;
  int shownDrive = -1;
  std::vector<FolderItem> items;
  int currentRow = -1;
  // The name prompt's answer: nothing is a dismissal.
  std::optional<std::string> folderName;
  int prompts = 0;
  int modalRuns = 0;
  // What the user does while the chooser is up; nothing closes it with the
  // close box.
  std::function<void(FolderChooser&)> whileShown;
  FolderChooser* logic = nullptr;
  bool modal = false;
  bool progressShownWhileModal = false;
  std::function<bool()> progressShown;

  void ShowBox(const Box& box) override { screen_.Record(box, "chooser"); }
  std::vector<Drive> Drives() override { return drives; }
  void ShowDrives(const std::vector<Drive>& list) override { shownDrives = list; }
  void ShowDrive(int index) override { shownDrive = index; }
  void ShowFolders(const std::vector<FolderItem>& list, int row) override {
    items = list;
    currentRow = row;
  }
  void SortFolderNames(std::vector<std::string>& names) const override {
    std::sort(names.begin(), names.end());
  }
  std::optional<std::string> AskFolderName() override {
    ++prompts;
    return folderName;
  }
  void RunModal() override {
    ++modalRuns;
    modal = true;
    progressShownWhileModal = progressShown && progressShown();
    if (whileShown) whileShown(*logic);
    modal = false;
  }
  void EndModal(bool) override { modal = false; }

  // The names the list shows below the current folder.
  std::vector<std::string> Inside() const {
    std::vector<std::string> names;
    for (const FolderItem& item : items) {
      if (!item.onPath) names.push_back(item.name);
    }
    return names;
  }

 private:
  Screen& screen_;
};

class FakeAboutFace final : public AboutBoxFace {
 public:
  explicit FakeAboutFace(Screen& screen) : screen_(screen) {}
  int modalRuns = 0;
  bool open = false;
  void ShowBox(const Box& box) override { screen_.Record(box, "about"); }
  void RunModal() override {
    ++modalRuns;
    open = true;
  }
  void EndModal() override { open = false; }

 private:
  Screen& screen_;
};

// The four windows, wired as at start-up, the chooser over `drives`.
struct Windows {
  Screen screen;
  FakeMainFace mainFace{screen};
  FakeProgressFace progressFace{screen};
  FakeChooserFace chooserFace{screen};
  FakeAboutFace aboutFace{screen};
  // The main window's logic last, so that it goes first: it stops a
  // running command while the progress window is still there.
  ProgressWindow progress{progressFace};
  FolderChooser chooser{chooserFace};
  AboutBox about{aboutFace};
  MainWindow main{mainFace};

  explicit Windows(std::vector<Drive> drives = {{"/", "", DriveKind::Fixed}}) {
    // The chooser starts at the process's current folder, and moves it: each
    // test starts from the temporary folder, and leaves no folder of its
    // own current (Windows cannot remove a folder that is).
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    screen.snapshot = [this](ShownBox& shown) {
      shown.progressShown = progressFace.shown;
      shown.progressMax = progressFace.maximum;
      shown.progressPosition = progressFace.position;
    };
    chooserFace.drives = std::move(drives);
    chooserFace.logic = &chooser;
    chooserFace.progressShown = [this] { return progressFace.shown; };
    mainFace.progressShown = [this] { return progressFace.shown; };
    chooser.Start();
    main.AttachWindows(progress, chooser, about);
  }
  ~Windows() {
    // Whatever still runs ends before the windows go.
    progress.StopAndWait();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
  }

  // Ticks as the face's timer would until the running command has ended;
  // false when it does not end within ten seconds.
  bool WaitForCommand() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (main.CommandRunning()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      progress.Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // "Load DAT" answered with path, run to its end.
  bool Load(const std::string& path) {
    mainFace.archiveAnswers.push_back(path);
    main.LoadArchive();
    return WaitForCommand();
  }

  // A click on node `node` of the tree.
  void ClickNode(int node) {
    mainFace.selectedNode = node;
    main.ListDirectory();
  }

  // An extraction button with the chooser answering `folder` ("Select"
  // there), or cancelling when folder is empty; run to its end.
  bool Extract(void (MainWindow::*button)(), const std::string& folder) {
    chooserFace.whileShown = [folder](FolderChooser& shown) {
      if (folder.empty()) {
        shown.Cancel();
        return;
      }
      shown.OpenFolder(folder);
      shown.SelectFolder();
    };
    (main.*button)();
    return WaitForCommand();
  }
};

}  // namespace logictest
