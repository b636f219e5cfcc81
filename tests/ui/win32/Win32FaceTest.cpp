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
#include "archive/ByteSource.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"
#include "ui/GatedSource.h"
#include "ui/WindowArchives.h"
#include "ui/logic/FolderChooser.h"
#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32Dialogs.h"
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
  bool OpenFile(const std::wstring& path) override {
    opened.push_back(path);
    return true;
  }

  std::deque<std::optional<std::wstring>> archives;
  std::deque<std::optional<std::wstring>> folderNames;
  std::vector<ShownBox> boxes;
  std::vector<std::wstring> opened;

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
      // As the program's own loop: the dialog keys for the active window.
      HWND active = GetActiveWindow();
      if (active && IsDialogMessageW(active, &message)) continue;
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

// Actions to run once a window shows: a modal window runs a message loop of
// its own, and the thread's timer reaches the test from inside it.
std::vector<std::pair<HWND, std::function<void()>>>& PendingActions() {
  static std::vector<std::pair<HWND, std::function<void()>>> actions;
  return actions;
}

void CALLBACK RunPendingActions(HWND, UINT, UINT_PTR, DWORD) {
  auto& actions = PendingActions();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (!IsWindowVisible(actions[i].first)) continue;
    std::function<void()> action = std::move(actions[i].second);
    actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
    action();
    return;  // one at a time: the action may have started another loop
  }
}

void WhenShown(HWND window, std::function<void()> action) {
  static const UINT_PTR timer = SetTimer(nullptr, 0, 15, &RunPendingActions);
  (void)timer;
  PendingActions().emplace_back(window, std::move(action));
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

// What a file manager hands a window a file dropped on it: a DROPFILES
// block followed by the wide path and an empty one.
HGLOBAL DroppedFile(const std::wstring& path) {
  const std::size_t size = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(),
              (path.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

TEST_F(Win32Face, AFileDroppedOnTheWindowLoadsAndTabMovesInTheGivenOrder) {
  PostMessageW(Main(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(DroppedFile(fixture->archive.wstring())), 0);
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

}  // namespace
