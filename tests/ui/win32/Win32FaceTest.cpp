// The Windows face end to end under a real window system (wine on a virtual
// X display in the test run): the four windows are made as the program makes
// them, driven with window messages as a person's clicks and keys arrive,
// and the system dialogs answered through the face's seam. The files that
// come out are compared byte for byte with what went into the archive, and
// a picture of each window is saved for a person to look at.

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "WindowPicture.h"
#include "archive/ByteSink.h"
#include "archive/ByteSource.h"
#include "archive/TransferBuffer.h"
#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveState.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"
#include "ui/GatedSource.h"
#include "ui/WindowArchives.h"
#include "ui/logic/FolderChooser.h"
#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32Dialogs.h"
#include "ui/win32/Win32EditMenus.h"
#include "ui/win32/Win32Text.h"
#include "ui/win32/Win32Windows.h"

namespace {

namespace fs = std::filesystem;
using namespace brindle::win32;
using brindle::testing::ArchiveWriter;
using brindle::testing::Bytes;
using brindle::testing::BytesOf;
using brindle::testing::TempDir;
using brindle::testing::TestDirectory;
using brindle::testing::TestEntry;
using brindle::ui::logic::Box;
using brindle::ui::logic::BoxIcon;
using windowtest::Pattern;

// Answers the dialogs the face opens and remembers every box, with the
// window it was shown over.
class ScriptedDialogs final : public Win32Dialogs {
 public:
  struct ShownBox {
    HWND owner;
    Box box;
  };

  void ShowBox(HWND owner, const Box& box) override { boxes.push_back({owner, box}); }
  std::optional<std::wstring> AskArchive(HWND) override { return Next(archives); }
  std::optional<std::wstring> AskFolderName(HWND) override { return Next(folderNames); }
  brindle::ui::logic::OpenResult OpenFile(const std::wstring& path) override {
    opened.push_back(path);
    return brindle::ui::logic::OpenResult::Opened;
  }
  std::vector<std::wstring> AskFiles(HWND, const std::wstring& title, bool several) override {
    fileDialogs.push_back({title, several});
    if (files.empty()) return {};
    std::vector<std::wstring> answer = files.front();
    files.pop_front();
    return answer;
  }
  std::optional<std::wstring> AskNewArchive(HWND) override {
    ++newArchivesAsked;
    return Next(newArchives);
  }
  std::optional<std::wstring> AskDirectoryName(HWND) override { return Next(directoryNames); }
  bool Ask(HWND, const brindle::ui::logic::Question& question) override {
    questions.push_back(question);
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

  brindle::ui::logic::UnsavedAnswer AskUnsaved(
      HWND, const brindle::ui::logic::Question& question) override {
    questions.push_back(question);
    if (unsavedAnswers.empty()) return brindle::ui::logic::UnsavedAnswer::Cancel;
    const brindle::ui::logic::UnsavedAnswer answer = unsavedAnswers.front();
    unsavedAnswers.pop_front();
    return answer;
  }

  std::deque<brindle::ui::logic::UnsavedAnswer> unsavedAnswers;
  std::deque<std::optional<std::wstring>> archives;
  std::deque<std::optional<std::wstring>> folderNames;
  std::vector<ShownBox> boxes;
  std::vector<std::wstring> opened;
  // Editing's dialogs: the answers, and what was asked.
  std::deque<std::vector<std::wstring>> files;
  std::vector<std::pair<std::wstring, bool>> fileDialogs;
  std::deque<std::optional<std::wstring>> newArchives;
  int newArchivesAsked = 0;
  std::deque<std::optional<std::wstring>> directoryNames;
  std::deque<bool> answers;
  std::vector<brindle::ui::logic::Question> questions;

 private:
  static std::optional<std::wstring> Next(std::deque<std::optional<std::wstring>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<std::wstring> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Runs the thread's messages until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // As the program's own loop: the active window's keys, then the
      // dialog keys.
      if (TakeWindowKeys(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

void Pump(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  PumpUntil([&] { return std::chrono::steady_clock::now() > end; }, milliseconds + 1000);
}

// Actions to run once a window shows: a modal window (and a pop-up menu)
// runs a message loop of its own, and the thread's timer reaches the test
// from inside it.
std::vector<std::pair<std::function<bool()>, std::function<void()>>>& PendingActions() {
  static std::vector<std::pair<std::function<bool()>, std::function<void()>>> actions;
  return actions;
}

void CALLBACK RunPendingActions(HWND, UINT, UINT_PTR, DWORD) {
  auto& actions = PendingActions();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (!actions[i].first()) continue;
    std::function<void()> action = std::move(actions[i].second);
    actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
    action();
    return;  // one at a time: the action may have started another loop
  }
}

void WhenReady(std::function<bool()> ready, std::function<void()> action) {
  static const UINT_PTR timer = SetTimer(nullptr, 0, 15, &RunPendingActions);
  (void)timer;
  PendingActions().emplace_back(std::move(ready), std::move(action));
}

void WhenShown(HWND window, std::function<void()> action) {
  WhenReady([window] { return IsWindowVisible(window) != FALSE; }, std::move(action));
}

void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
}

std::wstring TextOf(HWND window) {
  return WindowText(window);
}

std::vector<std::wstring> TreeTexts(HWND tree) {
  std::vector<std::wstring> texts;
  for (HTREEITEM node = TreeView_GetRoot(tree); node; node = TreeView_GetNextSibling(tree, node)) {
    wchar_t text[300] = L"";
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = text;
    item.cchTextMax = 300;
    TreeView_GetItem(tree, &item);
    texts.emplace_back(text);
  }
  return texts;
}

std::wstring CellText(HWND list, int row, int column) {
  wchar_t text[300] = L"";
  ListView_GetItemText(list, row, column, text, 300);
  return text;
}

// A click on node `position` of the tree, as the tree reports it.
void ClickNode(HWND mainWindow, HWND tree, int position) {
  HTREEITEM node = TreeView_GetRoot(tree);
  for (int i = 0; i < position && node; ++i) node = TreeView_GetNextSibling(tree, node);
  TreeView_SelectItem(tree, node);
  NMHDR click{tree, static_cast<UINT_PTR>(GetDlgCtrlID(tree)), static_cast<UINT>(NM_CLICK)};
  SendMessageW(mainWindow, WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
}

void SelectRows(HWND list, std::initializer_list<int> rows) {
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
  for (int row : rows) ListView_SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
}

std::map<std::string, Bytes> FilesIn(const fs::path& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[entry.path().filename().string()] = brindle::testing::ReadFile(entry.path());
    }
  }
  return files;
}

const fs::path& PictureFolder() {
  static const fs::path folder = [] {
    fs::path path = BRINDLE_PICTURE_DIR;
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

void SavePicture(HWND window, const std::string& name) {
  Pump(100);
  EXPECT_TRUE(
      brindle::testing::SaveWindowPicture(window, (PictureFolder() / (name + ".png")).wstring()))
      << name;
}

// The archive of the tests: a plain entry, an LZSS one over several chunks,
// an empty one, in the second of two directories.
struct Fixture {
  TempDir folder;
  std::map<std::string, Bytes> expected;
  fs::path archive;

  Fixture() {
    const Bytes plain = Pattern(70000);
    const Bytes text = brindle::testing::WordText(150000, 1);
    TestDirectory data{"DATA", {}};
    data.entries.push_back(TestEntry::Plain("PLAIN.BIN", plain));
    data.entries.push_back(TestEntry::Chunked("LZSS.TXT", brindle::testing::LzssChunks(text),
                                              static_cast<std::int32_t>(text.size())));
    data.entries.push_back(TestEntry::Plain("EMPTY", {}));
    expected = {{"PLAIN.BIN", plain}, {"LZSS.TXT", text}, {"EMPTY", {}}};
    ArchiveWriter writer;
    writer.Add({"OTHER", {TestEntry::Plain("NOT.THIS", BytesOf("wrong directory"))}});
    writer.Add(data);
    archive = folder / "GAME.DAT";
    brindle::testing::WriteFile(archive, writer.Build());
    SetCurrentDirectoryW(folder.path().wstring().c_str());
  }
};

class Win32Face : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GetEnvironmentVariableW(L"DISPLAY", nullptr, 0)) {
      GTEST_SKIP() << "no display: the window tests need an X display for wine (DISPLAY)";
    }
    // The folder chooser starts at the process's current folder: the
    // fixture's folder, made first.
    fixture = std::make_unique<Fixture>();
    windows = std::make_unique<Win32Windows>(dialogs);
    ShowWindow(Main(), SW_SHOW);
    UpdateWindow(Main());
  }
  void TearDown() override {
    PendingActions().clear();
    windows.reset();
    // Out of the fixture's folder, so that it can go.
    SetCurrentDirectoryW(L"C:\\");
    fixture.reset();
  }

  HWND Main() const { return windows->mainFace.Handle(); }
  HWND MainControl(MainControl id) const { return windows->mainFace.Control(id); }
  HWND Chooser() const { return windows->folderChooserFace.Handle(); }
  HWND ChooserControl(FolderChooserControl id) const {
    return windows->folderChooserFace.Control(id);
  }
  bool Idle() const { return !windows->main.CommandRunning(); }

  void Load(const fs::path& archive) {
    dialogs.archives.push_back(archive.wstring());
    Click(MainControl(kMainButton2));
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  }

  // Answers the next folder chooser with a new folder named name inside the
  // folder it opens at, and "Select".
  void ChooseNewFolder(const std::wstring& name) {
    WhenShown(Chooser(), [this, name] {
      dialogs.folderNames.push_back(name);
      Click(ChooserControl(kChooserButton1));
      Click(ChooserControl(kChooserButton2));
    });
  }

  const Box* LastBox() const { return dialogs.boxes.empty() ? nullptr : &dialogs.boxes.back().box; }

  // Every box shown so far, for a failure's message.
  std::string Boxes() const {
    std::string all;
    for (const auto& shown : dialogs.boxes)
      all += "[" + shown.box.title + "] " + shown.box.text + "\n";
    return all;
  }

  ScriptedDialogs dialogs;
  std::unique_ptr<Fixture> fixture;
  std::unique_ptr<Win32Windows> windows;
};

TEST_F(Win32Face, StartsWithTheMainWindowAloneInItsFirstState) {
  EXPECT_EQ(TextOf(Main()), L"Starvane Brindle! - by Quillon @ Tinkerfold");
  EXPECT_FALSE(IsWindowVisible(windows->progressFace.Handle()));
  EXPECT_FALSE(IsWindowVisible(Chooser()));
  EXPECT_FALSE(IsWindowVisible(windows->aboutFace.Handle()));
  EXPECT_EQ(TextOf(MainControl(kMainButton2)), L"Load DAT");
  EXPECT_FALSE(IsWindowEnabled(MainControl(kMainButton4)));
  EXPECT_FALSE(IsWindowEnabled(MainControl(kMainButton5)));
  EXPECT_EQ(Button_GetCheck(MainControl(kMainCheckBox1)), BST_CHECKED);
  EXPECT_FALSE(IsWindowVisible(MainControl(kMainGauge1)));
  EXPECT_EQ(TextOf(MainControl(kMainLabel1)), L"");

  // The client area is the given size at the window's DPI.
  RECT client;
  GetClientRect(Main(), &client);
  const UINT dpi = WindowDpi(Main());
  EXPECT_EQ(client.right, Scale(481, dpi));
  EXPECT_EQ(client.bottom, Scale(307, dpi));
  SavePicture(Main(), "win32-main-empty");
}

TEST_F(Win32Face, LoadsListsAndExtractsAFolderAndSelectedFilesByteForByte) {
  Fixture& fixture = *this->fixture;
  Load(fixture.archive);
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(TreeTexts(MainControl(kMainTreeView1)), (std::vector<std::wstring>{L"other", L"data"}));
  EXPECT_TRUE(IsWindowEnabled(MainControl(kMainButton4)));
  EXPECT_TRUE(IsWindowEnabled(MainControl(kMainButton5)));
  EXPECT_FALSE(IsWindowVisible(windows->progressFace.Handle()));

  // With extended information: the type, offset and size texts.
  HWND list = MainControl(kMainListView1);
  ClickNode(Main(), MainControl(kMainTreeView1), 1);
  ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == 3; }));
  Pump(50);
  EXPECT_EQ(TextOf(MainControl(kMainLabel1)), L"3 files in this folder");
  EXPECT_EQ(CellText(list, 0, 0), L"PLAIN.BIN");
  EXPECT_EQ(CellText(list, 0, 1), L"Plain");
  EXPECT_EQ(CellText(list, 0, 3), L"70000");
  EXPECT_EQ(CellText(list, 1, 0), L"LZSS.TXT");
  EXPECT_EQ(CellText(list, 1, 1), L"LZSS");
  EXPECT_FALSE(IsWindowVisible(MainControl(kMainGauge1)));
  SavePicture(Main(), "win32-main-listed");

  // "Extract folder" into a folder made in the chooser.
  ChooseNewFolder(L"Whole");
  Click(MainControl(kMainButton4));
  ASSERT_TRUE(PumpUntil([&] { return Idle() && !dialogs.boxes.empty(); })) << Boxes();
  ASSERT_NE(LastBox(), nullptr);
  EXPECT_EQ(LastBox()->text, "Done extracting files!");
  EXPECT_EQ(LastBox()->icon, BoxIcon::Information);
  EXPECT_EQ(FilesIn(fixture.folder / "Whole"), fixture.expected);

  // "Extract file(s)" with the plain and the LZSS entry selected.
  SelectRows(list, {0, 1});
  // A folder name in Cyrillic with a character beyond Latin-1: the path
  // stays UTF-16 from the prompt to the file system.
  ChooseNewFolder(L"\u0414\u0432\u0430\u20AC");
  Click(MainControl(kMainButton5));
  ASSERT_TRUE(PumpUntil([&] { return Idle() && dialogs.boxes.size() >= 2; })) << Boxes();
  ASSERT_EQ(dialogs.boxes.size(), 2u) << Boxes();
  EXPECT_EQ(LastBox()->text, "Done extracting files!");
  // The chooser opened where the last one was left: inside "Whole".
  const auto two = FilesIn(fixture.folder / "Whole" / L"\u0414\u0432\u0430\u20AC");
  EXPECT_EQ(two, (std::map<std::string, Bytes>{{"PLAIN.BIN", fixture.expected["PLAIN.BIN"]},
                                               {"LZSS.TXT", fixture.expected["LZSS.TXT"]}}));

  // Without extended information the rows hold their names alone, from the
  // next click on.
  Button_SetCheck(MainControl(kMainCheckBox1), BST_UNCHECKED);
  EXPECT_EQ(CellText(list, 0, 1), L"Plain");
  ClickNode(Main(), MainControl(kMainTreeView1), 1);
  ASSERT_TRUE(
      PumpUntil([&] { return ListView_GetItemCount(list) == 3 && CellText(list, 0, 1).empty(); }));
  EXPECT_EQ(CellText(list, 2, 0), L"EMPTY");

  // A double click opens the entry from the private folder.
  NMITEMACTIVATE doubleClick{};
  doubleClick.hdr = {list, static_cast<UINT_PTR>(kMainListView1), static_cast<UINT>(NM_DBLCLK)};
  doubleClick.iItem = 1;
  SendMessageW(Main(), WM_NOTIFY, kMainListView1, reinterpret_cast<LPARAM>(&doubleClick));
  ASSERT_TRUE(PumpUntil([&] { return !dialogs.opened.empty(); }));
  EXPECT_EQ(fs::path(dialogs.opened.back()).filename(), L"LZSS.TXT");
  EXPECT_EQ(brindle::testing::ReadFile(dialogs.opened.back()), fixture.expected["LZSS.TXT"]);
}

// What a file manager hands a window files dropped on it at a point of its
// client area: a DROPFILES block followed by the wide paths and an empty
// one.
HGLOBAL DroppedFiles(const std::vector<std::wstring>& paths, POINT at = {0, 0}) {
  std::wstring list;
  for (const std::wstring& path : paths) list += path + L'\0';
  const std::size_t size = sizeof(DROPFILES) + (list.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = at;
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.c_str(),
              (list.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

// The middle of a control, in its window's client area (where a drop lands).
POINT ListCentre(HWND window, HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
  return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

TEST_F(Win32Face, AFileDroppedOnTheWindowLoadsAndTabMovesInTheGivenOrder) {
  PostMessageW(Main(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(DroppedFiles({fixture->archive.wstring()})), 0);
  ASSERT_TRUE(PumpUntil([&] { return TreeTexts(MainControl(kMainTreeView1)).size() == 2; }));
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();

  // Tab from the list: the tree, then the buttons and the check box in the
  // order they were made, back to the list.
  const std::vector<HWND> order = {MainControl(kMainTreeView1), MainControl(kMainButton2),
                                   MainControl(kMainButton3),   MainControl(kMainButton4),
                                   MainControl(kMainButton5),   MainControl(kMainCheckBox1),
                                   MainControl(kMainButton1),   MainControl(kMainListView1)};
  HWND at = MainControl(kMainListView1);
  for (HWND expected : order) {
    at = GetNextDlgTabItem(Main(), at, FALSE);
    EXPECT_EQ(at, expected) << "after control " << GetDlgCtrlID(at);
  }

  // Enter on a node of the tree lists it, as a click does; an arrow key
  // only moves the selection.
  HWND tree = MainControl(kMainTreeView1);
  HWND list = MainControl(kMainListView1);
  SetForegroundWindow(Main());
  SetFocus(tree);
  TreeView_SelectItem(tree, TreeView_GetNextSibling(tree, TreeView_GetRoot(tree)));
  Pump(50);
  EXPECT_EQ(ListView_GetItemCount(list), 0);
  PostMessageW(tree, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(tree, WM_KEYUP, VK_RETURN, 0);
  ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == 3; }));
  EXPECT_EQ(TextOf(MainControl(kMainLabel1)), L"3 files in this folder");

  // Dropped beside the list, a file loads even while the list could take
  // it: the list is emptied, not given a row.
  PostMessageW(Main(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(DroppedFiles({fixture->archive.wstring()})), 0);
  ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == 0; }));
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  EXPECT_EQ(TreeTexts(tree).size(), 2u);
  EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

TEST_F(Win32Face, TheChooserChangesDrivesAndMakesFolders) {
  Fixture& fixture = *this->fixture;
  Load(fixture.archive);
  ClickNode(Main(), MainControl(kMainTreeView1), 1);
  Pump(50);

  HWND drives = ChooserControl(kChooserDriveComboBox1);
  HWND folders = ChooserControl(kChooserDirectoryListBox1);
  std::wstring rootAfterChange, firstItemAfterChange;
  std::string pathBeforeEnter, pathAfterEnter;
  bool cancelled = false;
  WhenShown(Chooser(), [&] {
    SavePicture(Chooser(), "win32-folder-chooser");
    EXPECT_EQ(TextOf(Chooser()), L"Select da folda");
    EXPECT_EQ(GetFocus(), folders);
    // Another drive: the list moves to that drive.
    const int count = static_cast<int>(SendMessageW(drives, CB_GETCOUNT, 0, 0));
    const int now = static_cast<int>(SendMessageW(drives, CB_GETCURSEL, 0, 0));
    ASSERT_GE(count, 2) << "wine offers C: and Z: at least";
    const int other = now == 0 ? 1 : 0;
    SendMessageW(drives, CB_SETCURSEL, other, 0);
    SendMessageW(Chooser(), WM_COMMAND, MAKEWPARAM(kChooserDriveComboBox1, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(drives));
    wchar_t first[MAX_PATH] = L"";
    SendMessageW(folders, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    firstItemAfterChange = first;
    rootAfterChange = Wide(windows->folderChooser.Root());
    // And back, where the list was.
    SendMessageW(drives, CB_SETCURSEL, now, 0);
    SendMessageW(Chooser(), WM_COMMAND, MAKEWPARAM(kChooserDriveComboBox1, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(drives));
    // "New Folder" with the prompt dismissed makes "New Folder".
    dialogs.folderNames.push_back(std::nullopt);
    Click(ChooserControl(kChooserButton1));
    // Enter in the folder list opens the highlighted folder: the key goes
    // through the chooser's own message loop, as a person's would. The
    // path's second item is its parent.
    SetFocus(folders);
    SendMessageW(folders, LB_SETCURSEL, 1, 0);
    pathBeforeEnter = windows->folderChooser.CurrentFolder();
    PostMessageW(folders, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(folders, WM_KEYUP, VK_RETURN, 0);
    WhenShown(Chooser(), [&] {
      pathAfterEnter = windows->folderChooser.CurrentFolder();
      cancelled = true;
      Click(ChooserControl(kChooserButton3));
    });
  });
  Click(MainControl(kMainButton4));
  ASSERT_TRUE(PumpUntil([&] { return cancelled && Idle(); }));
  EXPECT_EQ(firstItemAfterChange, rootAfterChange);
  EXPECT_EQ(rootAfterChange.size(), 3u) << "a drive's root, such as Z:\\";
  EXPECT_TRUE(fs::is_directory(fixture.folder / "New Folder"));
  // "New Folder" moved the list into the new folder; Enter on the second
  // item of the path went up to that folder.
  EXPECT_NE(pathAfterEnter, pathBeforeEnter);
  EXPECT_EQ(pathAfterEnter, windows->folderChooser.Items()[1].folder);
  // Cancelled: nothing extracted, no box.
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_FALSE(IsWindowVisible(Chooser()));
}

TEST_F(Win32Face, ShowsTheAboutBoxUntilBigDeal) {
  bool checked = false;
  WhenShown(windows->aboutFace.Handle(), [&] {
    HWND about = windows->aboutFace.Handle();
    EXPECT_EQ(TextOf(about), L"About...");
    EXPECT_EQ(TextOf(windows->aboutFace.Control(kAboutLabel1)),
              L"This program was made by Quillon");
    EXPECT_EQ(GetFocus(), windows->aboutFace.Control(kAboutButton1));
    EXPECT_FALSE(IsWindowEnabled(Main()));
    SavePicture(about, "win32-about");
    // Escape does nothing; "Big deal..." closes it.
    SendMessageW(about, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsWindowVisible(about));
    checked = true;
    Click(windows->aboutFace.Control(kAboutButton1));
  });
  Click(MainControl(kMainButton1));
  EXPECT_TRUE(checked);
  EXPECT_FALSE(IsWindowVisible(windows->aboutFace.Handle()));
  EXPECT_TRUE(IsWindowEnabled(Main()));
}

TEST_F(Win32Face, ReportsAMissingFileACutArchiveAndARefusedName) {
  Fixture& fixture = *this->fixture;
  // A missing file: the application's error report.
  Load(fixture.folder / "MISSING.DAT");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].box.title, "Dunmarrow 1 Brindle!");
  EXPECT_EQ(dialogs.boxes[0].box.icon, BoxIcon::Error);
  EXPECT_NE(dialogs.boxes[0].box.text.find("File not found"), std::string::npos)
      << dialogs.boxes[0].box.text;

  // An archive cut short inside its directory names.
  const Bytes whole = brindle::testing::ReadFile(fixture.archive);
  const fs::path cut = fixture.folder / "CUT.DAT";
  brindle::testing::WriteFile(cut, Bytes(whole.begin(), whole.begin() + 10));
  Load(cut);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].box.text, "Read beyond end of file.");

  // An entry whose name would leave the chosen folder is refused, and the
  // file is not written.
  ArchiveWriter hostile;
  hostile.Add({"BAD", {TestEntry::Plain("..\\ESCAPED.TXT", BytesOf("out"))}});
  const fs::path bad = fixture.folder / "BAD.DAT";
  brindle::testing::WriteFile(bad, hostile.Build());
  Load(bad);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  ClickNode(Main(), MainControl(kMainTreeView1), 0);
  Pump(50);
  ChooseNewFolder(L"Inside");
  Click(MainControl(kMainButton4));
  ASSERT_TRUE(PumpUntil([&] { return Idle() && dialogs.boxes.size() == 3; }));
  EXPECT_EQ(dialogs.boxes[2].box.icon, BoxIcon::Error);
  EXPECT_NE(dialogs.boxes[2].box.details.find("ESCAPED.TXT"), std::string::npos)
      << dialogs.boxes[2].box.text << " / " << dialogs.boxes[2].box.details;
  EXPECT_FALSE(fs::exists(fixture.folder / "ESCAPED.TXT"));
}

TEST_F(Win32Face, EscapeStopsALongExtraction) {
  // Many entries, more than the archive's reader keeps in memory at once.
  ArchiveWriter many;
  TestDirectory big{"BIG", {}};
  for (int i = 0; i < 40; ++i) {
    big.entries.push_back(TestEntry::Plain("E" + std::to_string(i), Pattern(100000 + i)));
  }
  many.Add({"OTHER", {}});
  many.Add(big);
  const fs::path archive = fixture->folder / "MANY.DAT";
  brindle::testing::WriteFile(archive, many.Build());

  uitest::ReadGate gate;
  windows->main.SetArchiveOpener([&gate](const std::string& path) {
    return std::make_unique<uitest::GatedSource>(brindle::FileSource::Open(path), gate);
  });
  Load(archive);
  ClickNode(Main(), MainControl(kMainTreeView1), 1);
  Pump(50);

  // Every read now waits for the test: the batch is held while it runs.
  gate.Close();
  ChooseNewFolder(L"Stopped");
  Click(MainControl(kMainButton4));
  HWND progress = windows->progressFace.Handle();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(progress) && gate.Parked(); })) << Boxes();
  // Read by read, until the gauge has moved a few entries on.
  const Win32Gauge& gauge = windows->progressFace.Gauge();
  ASSERT_TRUE(PumpUntil([&] {
    if (gauge.Position() >= 5) return true;
    if (gate.Parked()) gate.Allow(1);
    return false;
  }));
  EXPECT_EQ(gauge.Percent(), gauge.Position() * 100 / 40);
  EXPECT_EQ(TextOf(progress), L"Loading DAT...");
  EXPECT_FALSE(IsWindowEnabled(Main()));
  SavePicture(progress, "win32-progress-extracting");

  // Escape, as the dialog keys deliver it to the progress window.
  SendMessageW(progress, WM_COMMAND, IDCANCEL, 0);
  gate.Open();
  ASSERT_TRUE(PumpUntil([&] { return Idle() && !dialogs.boxes.empty(); }));
  EXPECT_EQ(LastBox()->text, "Extraction stopped.");
  EXPECT_EQ(dialogs.boxes.back().owner, progress)
      << "boxes during work stand over the progress window";
  EXPECT_FALSE(IsWindowVisible(progress));
  EXPECT_TRUE(IsWindowEnabled(Main()));
  EXPECT_LT(FilesIn(fixture->folder / "Stopped").size(), 40u);
}

// Editing.

// The pop-up menu on the screen now, if any (the system's menu window).
HWND ShownMenu() {
  for (HWND popup = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); popup;
       popup = FindWindowExW(nullptr, popup, L"#32768", nullptr)) {
    if (IsWindowVisible(popup)) return popup;
  }
  return nullptr;
}

// A menu item as a person sees it: its text ("-" for a separator) and
// whether it is grayed.
struct ShownItem {
  std::wstring text;
  bool grayed = false;
  bool operator==(const ShownItem&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownItem& item) {
  return out << brindle::win32::Bytes(item.text) << (item.grayed ? " (grayed)" : "");
}

std::vector<ShownItem> ItemsOf(HMENU menu) {
  std::vector<ShownItem> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      items.push_back({L"-", false});
      continue;
    }
    wchar_t text[300] = L"";
    GetMenuStringW(menu, static_cast<UINT>(i), text, 300, MF_BYPOSITION);
    items.push_back({text, (state & MF_GRAYED) != 0});
  }
  return items;
}

// Chooses the item at position of the open menu with the keys a person
// presses: Down to it (separators are passed over), then Enter.
void ChooseItem(HWND popup, HMENU menu, int position) {
  for (int i = 0; i <= position; ++i) {
    if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) continue;
    PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(popup, WM_KEYUP, VK_DOWN, 0);
  }
  PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(popup, WM_KEYUP, VK_RETURN, 0);
}

// The control's context menu as the right button at a point (screen
// coordinates) or, without one, the menu key asks for it; action runs while
// it is open, with its window and its menu, and must close it.
bool WithContextMenu(HWND control, std::optional<POINT> at,
                     const std::function<void(HWND popup, HMENU menu)>& action) {
  bool ran = false;
  WhenReady([] { return ShownMenu() != nullptr; },
            [&] {
              ran = true;
              HWND popup = ShownMenu();
              action(popup, reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)));
            });
  // The control passes the message on to its window, as it does its own.
  const LPARAM where = at ? MAKELPARAM(at->x, at->y) : static_cast<LPARAM>(-1);
  SendMessageW(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), where);
  return ran;
}

HTREEITEM NodeAt(HWND tree, int position) {
  HTREEITEM node = TreeView_GetRoot(tree);
  for (int i = 0; i < position && node; ++i) node = TreeView_GetNextSibling(tree, node);
  return node;
}

// Where node `position` of the tree is on the screen.
POINT NodePoint(HWND tree, int position) {
  RECT place{};
  TreeView_GetItemRect(tree, NodeAt(tree, position), &place, TRUE);
  POINT point{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
  ClientToScreen(tree, &point);
  return point;
}

// The font the window's custom draw gives an item of the list (its row) or
// of the tree (its node), asked as the control asks before it draws one.
LOGFONTW DrawnFont(HWND mainWindow, HWND control, DWORD_PTR item) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = SelectObject(dc, GetWindowFont(control));
  NMLVCUSTOMDRAW draw{};  // the tree's notification is the start of it
  draw.nmcd.hdr = {control, static_cast<UINT_PTR>(GetDlgCtrlID(control)),
                   static_cast<UINT>(NM_CUSTOMDRAW)};
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  draw.nmcd.hdc = dc;
  draw.nmcd.dwItemSpec = item;
  SendMessageW(mainWindow, WM_NOTIFY, draw.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
  LOGFONTW font{};
  GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
  SelectObject(dc, before);
  DeleteDC(dc);
  return font;
}

enum class Look { Plain, Italic, StruckThrough, Both };

Look LookOf(const LOGFONTW& font) {
  if (font.lfItalic) return font.lfStrikeOut ? Look::Both : Look::Italic;
  return font.lfStrikeOut ? Look::StruckThrough : Look::Plain;
}

std::vector<Look> RowLooks(HWND mainWindow, HWND list) {
  std::vector<Look> looks;
  for (int row = 0; row < ListView_GetItemCount(list); ++row) {
    looks.push_back(LookOf(DrawnFont(mainWindow, list, static_cast<DWORD_PTR>(row))));
  }
  return looks;
}

// A row's tool tip, as the list asks for it.
std::wstring RowTip(HWND mainWindow, HWND list, int row) {
  wchar_t text[1000] = L"";
  NMLVGETINFOTIPW tip{};
  tip.hdr = {list, static_cast<UINT_PTR>(kMainListView1), static_cast<UINT>(LVN_GETINFOTIPW)};
  tip.pszText = text;
  tip.cchTextMax = 1000;
  tip.iItem = row;
  SendMessageW(mainWindow, WM_NOTIFY, kMainListView1, reinterpret_cast<LPARAM>(&tip));
  return text;
}

// What the list shows of a row's name, pixel by pixel.
std::vector<COLORREF> NamePixels(HWND list, int row) {
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT place{};
  ListView_GetItemRect(list, row, &place, LVIR_LABEL);
  std::vector<COLORREF> pixels;
  HDC dc = GetDC(list);
  for (int y = place.top; y < place.bottom; ++y) {
    for (int x = place.left; x < place.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  }
  ReleaseDC(list, dc);
  return pixels;
}

void SelectRow(HWND list, int row) {
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// A key as the focused control receives it, through the program's loop.
void PressKey(HWND control, WPARAM key) {
  PostMessageW(control, WM_KEYDOWN, key, 1);
  PostMessageW(control, WM_KEYUP, key, 0xC0000001);
  Pump(50);
}

// Ctrl+S on a control of the window: the Ctrl key is held (the thread's key
// state) while S goes down; pumps until taken() or the time is up.
bool PressCtrlS(HWND control, const std::function<bool()>& taken) {
  BYTE keys[256];
  GetKeyboardState(keys);
  const BYTE control0 = keys[VK_CONTROL];
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  PostMessageW(control, WM_KEYDOWN, 'S', 1);
  const bool done = PumpUntil(taken, 5000);
  keys[VK_CONTROL] = control0;
  SetKeyboardState(keys);
  PostMessageW(control, WM_KEYUP, 'S', 0xC0000001);
  return done;
}

// Every entry's bytes in an archive, read back with the core: by directory
// name (lower-cased, as a load gives them), then entry name.
std::map<std::string, std::map<std::string, Bytes>> ReadArchive(const fs::path& path) {
  class Names final : public brindle::DirectoryDisplay {
   public:
    void AppendDirectory(const std::string& name) override { names.push_back(name); }
    std::vector<std::string> names;
  } names;
  class Collected final : public brindle::ByteSink {
   public:
    void Write(const std::uint8_t* bytes, std::size_t count) override {
      data.insert(data.end(), bytes, bytes + count);
    }
    Bytes data;
  };
  brindle::ArchiveState archive;
  brindle::NoProgress progress;
  archive.LoadIndex(brindle::win32::Bytes(path.wstring()), progress, names);
  brindle::TransferBuffer buffer;
  std::map<std::string, std::map<std::string, Bytes>> entries;
  for (std::size_t i = 0; i < names.names.size(); ++i) {
    auto& directory = entries[names.names[i]];
    archive.ForEachEntry(static_cast<std::int64_t>(i), [&](const brindle::WalkedEntry& entry) {
      Collected sink;
      archive.Archive().Seek(entry.record.Offset);
      brindle::ExtractEntryTo(archive.Archive(), sink, entry.record.Size, entry.record.Type,
                              buffer);
      directory[entry.record.FileName] = std::move(sink.data);
    });
  }
  archive.Close();
  return entries;
}

TEST(Win32Dialogs, TakesTheFilesOfAMultipleSelection) {
  struct Case {
    std::wstring list;  // as the dialog's buffer holds it, zeros between
    std::vector<std::wstring> files;
  };
  const Case cases[] = {
      {std::wstring(L"C:\\games\\one.bin\0", 17), {L"C:\\games\\one.bin"}},
      {std::wstring(L"C:\\games\0a.bin\0b c.txt\0", 23),
       {L"C:\\games\\a.bin", L"C:\\games\\b c.txt"}},
      {std::wstring(L"C:\\\0root.bin\0x\0", 15), {L"C:\\root.bin", L"C:\\x"}},
      {L"", {}},
  };
  for (const Case& c : cases) {
    std::wstring buffer = c.list + L'\0';
    EXPECT_EQ(ChosenFiles(buffer.c_str()), c.files) << brindle::win32::Bytes(c.list);
  }
}

TEST_F(Win32Face, ContextMenusShowTheLogicsItemsAndRunTheOneChosen) {
  Load(fixture->archive);
  HWND tree = MainControl(kMainTreeView1);
  HWND list = MainControl(kMainListView1);
  ClickNode(Main(), tree, 1);
  ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == 3; }));
  Pump(50);

  // The list's menu for one row, nothing changed yet: the keys after a tab,
  // saving and discarding grayed.
  SelectRow(list, 0);
  const std::vector<ShownItem> listMenu = {
      {L"Open", false},           {L"Extract...", false}, {L"Replace with file...", false},
      {L"Remove\tDel", false},    {L"-", false},          {L"Save as new archive...\tCtrl+S", true},
      {L"Discard changes", true},
  };
  EXPECT_EQ(ItemsOf(MakeEditMenu(windows->main.ListMenu()).get()), listMenu);

  // The right button on the first node: it is selected but not listed, and
  // its menu is the tree's. "New directory..." makes a node in italics.
  std::vector<ShownItem> shown;
  int selectedWhileOpen = -1;
  dialogs.directoryNames.push_back(L"Fresh");
  ASSERT_TRUE(WithContextMenu(tree, NodePoint(tree, 0), [&](HWND popup, HMENU menu) {
    shown = ItemsOf(menu);
    selectedWhileOpen = windows->mainFace.SelectedNode();
    SavePicture(Main(), "win32-main-tree-menu");
    ChooseItem(popup, menu, 1);
  }));
  const std::vector<ShownItem> treeMenu = {
      {L"Add files...", false},
      {L"New directory...", false},
      {L"Verify archive", false},
      {L"-", false},
      {L"Save as new archive...\tCtrl+S", true},
      {L"Discard changes", true},
  };
  EXPECT_EQ(shown, treeMenu);
  EXPECT_EQ(selectedWhileOpen, 0);
  EXPECT_EQ(ListView_GetItemCount(list), 3) << "the right button lists nothing";
  EXPECT_EQ(TextOf(MainControl(kMainLabel1)), L"3 files in this folder");
  ASSERT_EQ(TreeTexts(tree), (std::vector<std::wstring>{L"other", L"data", L"fresh"}));
  EXPECT_EQ(LookOf(DrawnFont(Main(), tree, reinterpret_cast<DWORD_PTR>(NodeAt(tree, 2)))),
            Look::Italic);
  EXPECT_EQ(LookOf(DrawnFont(Main(), tree, reinterpret_cast<DWORD_PTR>(NodeAt(tree, 0)))),
            Look::Plain);
  SavePicture(Main(), "win32-main-new-directory");

  // The menu key on the tree: "Add files..." asks for several files and adds
  // them to the selected directory.
  const fs::path added = fixture->folder / "EXTRA.BIN";
  brindle::testing::WriteFile(added, BytesOf("extra"));
  dialogs.files.push_back({added.wstring()});
  ASSERT_TRUE(WithContextMenu(tree, std::nullopt,
                              [&](HWND popup, HMENU menu) { ChooseItem(popup, menu, 0); }));
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0], std::make_pair(std::wstring(L"Add files to directory"), true));
  EXPECT_EQ(
      windows->main.Edits().AddedTo(0),
      (std::map<std::string, std::string>{{"EXTRA.BIN", brindle::win32::Bytes(added.wstring())}}));

  // "Discard changes", answered Yes: the new directory's node goes.
  dialogs.answers.push_back(true);
  ASSERT_TRUE(WithContextMenu(tree, std::nullopt, [&](HWND popup, HMENU menu) {
    shown = ItemsOf(menu);
    ChooseItem(popup, menu, 5);
  }));
  EXPECT_FALSE(shown[4].grayed) << "saving is offered once a file is added";
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].title, "Discard changes");
  EXPECT_EQ(TreeTexts(tree), (std::vector<std::wstring>{L"other", L"data"}));
  EXPECT_TRUE(windows->main.Edits().AddedTo(0).empty());
}

TEST_F(Win32Face, EditsMadeWithTheMenuKeysAndADropAreMarkedAndSavedAsANewArchive) {
  Fixture& fixture = *this->fixture;
  const Bytes original = brindle::testing::ReadFile(fixture.archive);
  Load(fixture.archive);
  HWND tree = MainControl(kMainTreeView1);
  HWND list = MainControl(kMainListView1);
  ClickNode(Main(), tree, 1);
  ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == 3; }));
  SetForegroundWindow(Main());
  SetFocus(list);
  Pump(50);

  // "Replace with file..." from the list's menu (the menu key) on the first
  // row: one file, any name.
  const Bytes replacement = brindle::testing::WordText(9000, 3);
  const fs::path replacing = fixture.folder.path() / L"Ersatz \u00E9.bin";
  brindle::testing::WriteFile(replacing, replacement);
  dialogs.files.push_back({replacing.wstring()});
  SelectRow(list, 0);
  ASSERT_TRUE(WithContextMenu(list, std::nullopt,
                              [&](HWND popup, HMENU menu) { ChooseItem(popup, menu, 2); }));
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0],
            std::make_pair(std::wstring(L"Replace entry with file"), false));

  // Delete removes the selected row; the list draws it struck through.
  SelectRow(list, 2);
  const std::vector<COLORREF> plainName = NamePixels(list, 2);
  PressKey(list, VK_DELETE);
  EXPECT_TRUE(NamePixels(list, 2) != plainName) << "the removed row looks as it did";

  // Two files dropped on the list are added to the directory it shows.
  const Bytes first = Pattern(40000), second = BytesOf("second added file");
  brindle::testing::WriteFile(fixture.folder / "ADDED.BIN", first);
  brindle::testing::WriteFile(fixture.folder / "NOTE.TXT", second);
  RECT listPlace;
  GetWindowRect(list, &listPlace);
  MapWindowPoints(nullptr, Main(), reinterpret_cast<POINT*>(&listPlace), 2);
  const POINT onList{(listPlace.left + listPlace.right) / 2,
                     (listPlace.top + listPlace.bottom) / 2};
  PostMessageW(Main(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(DroppedFiles({(fixture.folder / "ADDED.BIN").wstring(),
                                                      (fixture.folder / "NOTE.TXT").wstring()},
                                                     onList)),
               0);
  ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == 5; })) << Boxes();
  EXPECT_EQ(CellText(list, 3, 0), L"ADDED.BIN");
  EXPECT_EQ(CellText(list, 4, 0), L"NOTE.TXT");
  EXPECT_EQ(TreeTexts(tree).size(), 2u) << "a drop on the list loads nothing";

  // The marks: italics for the replaced and the added rows, struck through
  // for the removed one; the tips say what stands there.
  EXPECT_EQ(RowLooks(Main(), list),
            (std::vector<Look>{Look::Italic, Look::Plain, Look::StruckThrough, Look::Italic,
                               Look::Italic}));
  EXPECT_EQ(RowTip(Main(), list, 0), L"Replaced by " + replacing.wstring());
  EXPECT_EQ(RowTip(Main(), list, 2), L"Removed from the new archive");
  EXPECT_EQ(RowTip(Main(), list, 3), L"Added from " + (fixture.folder / "ADDED.BIN").wstring());
  EXPECT_EQ(CellText(list, 0, 0), L"PLAIN.BIN") << "the columns keep their texts";
  EXPECT_EQ(CellText(list, 2, 3), L"0");

  // A picture of the marks with the list's menu open on the last row.
  SelectRow(list, 4);
  ASSERT_TRUE(WithContextMenu(list, std::nullopt, [&](HWND, HMENU) {
    SavePicture(Main(), "win32-main-edits-menu");
    EndMenu();
  }));

  // Ctrl+S asks where the new archive goes and saves it there.
  const fs::path saved = fixture.folder / "NEW.DAT";
  dialogs.newArchives.push_back(saved.wstring());
  ASSERT_TRUE(PressCtrlS(list, [&] { return dialogs.newArchivesAsked == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return Idle() && !dialogs.boxes.empty(); })) << Boxes();
  EXPECT_EQ(LastBox()->icon, BoxIcon::Information) << Boxes();

  using Entries = std::map<std::string, Bytes>;
  const std::map<std::string, Entries> expected = {
      {"other", {{"NOT.THIS", BytesOf("wrong directory")}}},
      {"data",
       {{"PLAIN.BIN", replacement},
        {"LZSS.TXT", fixture.expected["LZSS.TXT"]},
        {"ADDED.BIN", first},
        {"NOTE.TXT", second}}},
  };
  EXPECT_EQ(ReadArchive(saved), expected);
  EXPECT_EQ(brindle::testing::ReadFile(fixture.archive), original);
  SavePicture(Main(), "win32-main-saved");
}

TEST_F(Win32Face, TheCloseBoxAsksBeforeUnsavedChangesAreLost) {
  Load(fixture->archive);
  HWND list = MainControl(kMainListView1);
  ClickNode(Main(), MainControl(kMainTreeView1), 1);
  ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == 3; }));
  SetForegroundWindow(Main());
  SetFocus(list);
  SelectRow(list, 0);
  PressKey(list, VK_DELETE);
  ASSERT_TRUE(windows->main.UnsavedChanges());

  // Cancel: the window stays. Discard: it goes.
  dialogs.unsavedAnswers = {brindle::ui::logic::UnsavedAnswer::Cancel,
                            brindle::ui::logic::UnsavedAnswer::Discard};
  SendMessageW(Main(), WM_CLOSE, 0, 0);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].title, "Unsaved changes");
  EXPECT_TRUE(IsWindow(Main()));
  HWND window = Main();
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(Win32Face, ABigDirectoryKeepsItsRowsMarksAndSelectionInTheVirtualList) {
  // Thousands of entries, each holding its own name.
  constexpr int kEntries = 3000;
  const auto nameOf = [](int i) {
    const std::string digits = std::to_string(10000 + i);
    return "F" + digits.substr(1) + ".TXT";
  };
  TestDirectory many{"MANY", {}};
  for (int i = 0; i < kEntries; ++i) {
    many.entries.push_back(TestEntry::Plain(nameOf(i), BytesOf(nameOf(i))));
  }
  ArchiveWriter writer;
  writer.Add({"OTHER", {}});
  writer.Add(many);
  const fs::path archive = fixture->folder / "MANY.DAT";
  brindle::testing::WriteFile(archive, writer.Build());

  Load(archive);
  HWND tree = MainControl(kMainTreeView1);
  HWND list = MainControl(kMainListView1);
  ClickNode(Main(), tree, 1);
  ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == kEntries; }));
  EXPECT_EQ(TextOf(MainControl(kMainLabel1)), L"3000 files in this folder");
  EXPECT_EQ(CellText(list, 0, 0), L"F0000.TXT");
  EXPECT_EQ(CellText(list, kEntries - 1, 0), L"F2999.TXT");
  EXPECT_EQ(CellText(list, kEntries - 1, 1), L"Plain");
  EXPECT_EQ(CellText(list, kEntries - 1, 3), L"9");

  // Rows selected by position, far apart, are the ones extracted.
  SelectRows(list, {1, 2998});
  EXPECT_EQ(windows->mainFace.SelectedRows(), (std::vector<std::int32_t>{1, 2998}));
  ChooseNewFolder(L"Two");
  Click(MainControl(kMainButton5));
  ASSERT_TRUE(PumpUntil([&] { return Idle() && !dialogs.boxes.empty(); })) << Boxes();
  EXPECT_EQ(LastBox()->text, "Done extracting files!");
  EXPECT_EQ(FilesIn(fixture->folder / "Two"),
            (std::map<std::string, Bytes>{{"F0001.TXT", BytesOf("F0001.TXT")},
                                          {"F2998.TXT", BytesOf("F2998.TXT")}}));

  // The keys: Home, then typing a name's first letters moves to the first
  // row they begin.
  SetForegroundWindow(Main());
  SetFocus(list);
  PressKey(list, VK_HOME);
  for (const wchar_t letter : std::wstring(L"f15")) PostMessageW(list, WM_CHAR, letter, 1);
  Pump(50);
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 1500);
  EXPECT_EQ(windows->mainFace.SelectedRows(), (std::vector<std::int32_t>{1500}));

  // Delete marks the row far down; a file dropped on the list gets a row
  // after the entries'.
  PressKey(list, VK_DELETE);
  const fs::path added = fixture->folder / "ADDED.BIN";
  brindle::testing::WriteFile(added, BytesOf("added"));
  PostMessageW(Main(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(DroppedFiles({added.wstring()}, ListCentre(Main(), list))),
               0);
  ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == kEntries + 1; })) << Boxes();
  const auto lookOf = [&](int row) {
    return LookOf(DrawnFont(Main(), list, static_cast<DWORD_PTR>(row)));
  };
  EXPECT_EQ(lookOf(1500), Look::StruckThrough);
  EXPECT_EQ(lookOf(1499), Look::Plain);
  EXPECT_EQ(lookOf(kEntries), Look::Italic);
  EXPECT_EQ(RowTip(Main(), list, 1500), L"Removed from the new archive");
  EXPECT_EQ(CellText(list, kEntries, 0), L"ADDED.BIN");

  // Discarded: the added row goes, and its selection with it; the entries'
  // rows keep theirs.
  SelectRow(list, kEntries);
  ListView_SetItemState(list, 5, LVIS_SELECTED, LVIS_SELECTED);
  dialogs.answers.push_back(true);
  ASSERT_TRUE(WithContextMenu(list, std::nullopt,
                              [&](HWND popup, HMENU menu) { ChooseItem(popup, menu, 6); }));
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].title, "Discard changes");
  ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list) == kEntries; }));
  EXPECT_EQ(windows->mainFace.SelectedRows(), (std::vector<std::int32_t>{5}));
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), -1);
  EXPECT_EQ(lookOf(1500), Look::Plain);
  SavePicture(Main(), "win32-main-many-rows");
}

}  // namespace
