/*
 * Turns window messages into calls on the window logic and carries out on the controls what the
 * logic asks. Input arrives in OnMessage, is sorted by OnCommand, OnNotify, OnContextMenu or
 * OnDropFiles, and goes on through Forward, which drops it until SetLogic has been called. Text
 * changes between the logic's byte strings and the wide strings of Windows on the way. The tree is
 * kept flat, so a node is named by its position among the root's siblings, counted from 0.
 */
#include "ui/win32/Win32MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "ui/logic/MainWindow.h"
#include "ui/logic/WindowLayout.h"
#include "ui/logic/WindowTexts.h"
#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32Dialogs.h"
#include "ui/win32/Win32EditMenus.h"
#include "ui/win32/Win32Text.h"

namespace brindle::win32 {
namespace {

// A click in the tree is handled once the tree has moved its selection to
// the node clicked, which it does after telling its parent of the click.
constexpr UINT kTreeClicked = WM_APP + 1;

// A node's item data: it stands for a directory made since the load.
constexpr LPARAM kNewDirectoryNode = 1;

std::vector<std::string> ByteNames(const std::vector<std::wstring>& paths) {
  std::vector<std::string> names;
  names.reserve(paths.size());
  for (const std::wstring& path : paths) names.push_back(Bytes(path));
  return names;
}

// An absent path stays absent and does not become an empty name.
std::optional<std::string> ByteName(const std::optional<std::wstring>& path) {
  if (!path) return std::nullopt;
  return Bytes(*path);
}

int ButtonId(ui::logic::MainButton button) {
  switch (button) {
    case ui::logic::MainButton::Load:
      return kMainButton2;
    case ui::logic::MainButton::Exit:
      return kMainButton3;
    case ui::logic::MainButton::ExtractDirectory:
      return kMainButton4;
    case ui::logic::MainButton::ExtractSelection:
      return kMainButton5;
    case ui::logic::MainButton::About:
      return kMainButton1;
  }
  // Reached for a value outside the cases above; no control made here has the id 0.
  return 0;
}

}  // namespace

// The window comes first, since the later steps need its handle. logic_ is still null throughout,
// so whatever the controls send while they are made goes no further than Forward.
Win32MainWindow::Win32MainWindow(Win32Dialogs& dialogs) : dialogs_(&dialogs) {
  Create(L"BrindleMainWindow", Wide(ui::logic::texts::MainCaption).c_str(),
         WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, nullptr);
  PlaceWindowByClient(Handle(), ui::logic::layout::MainWindowClient);
  CreateControls();
  DragAcceptFiles(Handle(), TRUE);
  // With FVIRTKEY the 'S' is a key code and not a character, so Caps Lock makes no difference. The
  // id is one that CommandOfMenuId turns back into the command.
  ACCEL save{FVIRTKEY | FCONTROL, 'S',
             static_cast<WORD>(MenuId(ui::logic::EditCommand::SaveAsNewArchive))};
  keys_.reset(CreateAcceleratorTableW(&save, 1));
}

Win32MainWindow::~Win32MainWindow() = default;

void Win32MainWindow::CreateControls() {
  using ui::logic::layout::MainControl;
  using ui::logic::layout::PlaceOf;
  HWND window = Handle();
  // In the order they are created, which is also the tab order.
  label_ = MakeControl(window, kMainLabel1, L"STATIC", L"", WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0,
                       PlaceOf(MainControl::Status));
  // Made without WS_VISIBLE: it stays hidden until ShowGauge puts it over the label.
  gauge_ = std::make_unique<Win32Gauge>(window, kMainGauge1, PlaceOf(MainControl::ListingGauge),
                                        RGB(0, 0, 255));

  // LVS_OWNERDATA can only be given when the list is created, not switched on later.
  list_ = MakeControl(
      window, kMainListView1, WC_LISTVIEWW, L"",
      WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | LVS_OWNERDATA,
      WS_EX_CLIENTEDGE, PlaceOf(MainControl::EntryList));
  rows_.Attach(list_);
  // A row's tool tip (LVN_GETINFOTIP) says what a pending change puts there.
  ListView_SetExtendedListViewStyle(list_, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT |
                                               LVS_EX_TRACKSELECT | LVS_EX_TWOCLICKACTIVATE |
                                               LVS_EX_UNDERLINEHOT | LVS_EX_INFOTIP);
  // The row under the pointer becomes selected only after two minutes.
  ListView_SetHoverTime(list_, 120000);
  const UINT dpi = WindowDpi(window);
  for (int column = 0; column < 4; ++column) {
    // A local copy, because pszText wants writable characters. The header keeps its own copy of
    // the text, so this one may go at the end of the pass.
    std::wstring caption = Wide(ui::logic::texts::ListColumns[column]);
    LVCOLUMNW description{};
    description.mask = LVCF_TEXT | LVCF_WIDTH;
    description.pszText = caption.data();
    description.cx = Scale(ui::logic::layout::ListColumnWidths[column], dpi);
    ListView_InsertColumn(list_, column, &description);
  }

  tree_ =
      MakeControl(window, kMainTreeView1, WC_TREEVIEWW, L"",
                  WS_VISIBLE | WS_TABSTOP | TVS_SHOWSELALWAYS | TVS_TRACKSELECT | TVS_NOTOOLTIPS,
                  WS_EX_CLIENTEDGE, PlaceOf(MainControl::DirectoryTree));
  TreeView_SetIndent(tree_, Scale(25, dpi));

  const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  MakeControl(window, kMainButton2, L"BUTTON", Wide(ui::logic::texts::LoadDat), button, 0,
              PlaceOf(MainControl::LoadButton));
  MakeControl(window, kMainButton3, L"BUTTON", Wide(ui::logic::texts::Exit), button, 0,
              PlaceOf(MainControl::ExitButton));
  // Both extract buttons start disabled and wait for EnableButton.
  MakeControl(window, kMainButton4, L"BUTTON", Wide(ui::logic::texts::ExtractFolder),
              button | WS_DISABLED, 0, PlaceOf(MainControl::ExtractDirectoryButton));
  MakeControl(window, kMainButton5, L"BUTTON", Wide(ui::logic::texts::ExtractFiles),
              button | WS_DISABLED, 0, PlaceOf(MainControl::ExtractSelectionButton));
  HWND check = MakeControl(
      window, kMainCheckBox1, L"BUTTON", Wide(ui::logic::texts::ExtendedInformation),
      WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, PlaceOf(MainControl::ExtendedCheck));
  // Checked from the start, so ExtendedChecked answers true until the user clears the box.
  Button_SetCheck(check, BST_CHECKED);
  // The box and the gap before the caption take about 20 pixels.
  WidenToFitCaption(check, ui::logic::layout::ExtendedCheckRightLimit, 20);
  MakeControl(window, kMainButton1, L"BUTTON", Wide(ui::logic::texts::About), button, 0,
              PlaceOf(MainControl::AboutButton));
}

// Runs handler on the logic through RunHandler, with this window as the face. Without a logic it
// returns at once, so message handlers can call it at any time in the window's life.
template <typename Handler>
void Win32MainWindow::Forward(Handler&& handler) {
  if (!logic_) return;
  ui::logic::RunHandler(*this, [&] { handler(*logic_); });
}

LRESULT Win32MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case kTreeClicked:
      Forward([](ui::logic::MainWindow& logic) { logic.ListDirectory(); });
      return 0;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_CONTEXTMENU:
      // The list and the tree pass on the right button and the menu key.
      if (reinterpret_cast<HWND>(wParam) == list_ || reinterpret_cast<HWND>(wParam) == tree_) {
        OnContextMenu(reinterpret_cast<HWND>(wParam), lParam);
        return 0;
      }
      return Win32Window::OnMessage(message, wParam, lParam);
    case WM_CLOSE:
      // The logic decides; when the program ends, the window is destroyed.
      Forward([](ui::logic::MainWindow& logic) { logic.Close(); });
      // The default handling would destroy the window whatever the logic decided, so it is not
      // called; EndProgram does the destroying.
      return 0;
    case WM_DESTROY:
      // Posts WM_QUIT, which ends the thread's message loop.
      PostQuitMessage(0);
      return 0;
    default:
      return Win32Window::OnMessage(message, wParam, lParam);
  }
}

void Win32MainWindow::OnCommand(int id, int code) {
  // Ctrl+S arrives from the accelerator table (code 1).
  if (const std::optional<ui::logic::EditCommand> command = CommandOfMenuId(static_cast<UINT>(id));
      command && code == 1) {
    RunCommand(*command);
    return;
  }
  // BN_CLICKED is 0, which is also the code that comes with IDOK from the dialog keys, so Enter
  // passes this test and reaches its case below.
  if (code != BN_CLICKED) return;
  switch (id) {
    case kMainButton1:
      Forward([](ui::logic::MainWindow& logic) { logic.ShowAbout(); });
      break;
    case kMainButton2:
      Forward([](ui::logic::MainWindow& logic) { logic.LoadArchive(); });
      break;
    case kMainButton3:
      Forward([](ui::logic::MainWindow& logic) { logic.Exit(); });
      break;
    case kMainButton4:
      Forward([](ui::logic::MainWindow& logic) { logic.ExtractDirectory(); });
      break;
    case kMainButton5:
      Forward([](ui::logic::MainWindow& logic) { logic.ExtractSelection(); });
      break;
    case IDOK:
      // Enter where no button has the focus: in the tree it lists the
      // selected directory, as a click does.
      if (GetFocus() == tree_) PostMessageW(Handle(), kTreeClicked, 0, 0);
      break;
    default:
      break;
  }
}

// The result goes back to the control as the answer to WM_NOTIFY: custom draw and the row requests
// depend on it, while 0 leaves the control to its default handling. The tree's notifications are
// dealt with first and do not reach rows_.
LRESULT Win32MainWindow::OnNotify(const NMHDR& header) {
  if (header.hwndFrom == tree_) {
    if (header.code == NM_CUSTOMDRAW) {
      return DrawNode(*reinterpret_cast<NMTVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
    }
    if (header.code == NM_CLICK) PostMessageW(Handle(), kTreeClicked, 0, 0);
    // Space takes the same posted path as a click, with the node that is selected by then.
    if (header.code == TVN_KEYDOWN &&
        reinterpret_cast<const NMTVKEYDOWN&>(header).wVKey == VK_SPACE) {
      PostMessageW(Handle(), kTreeClicked, 0, 0);
    }
    return 0;
  }
  if (header.hwndFrom != list_) return 0;
  // What the list asks to draw its rows comes from the rows.
  if (const std::optional<LRESULT> answer = rows_.OnNotify(const_cast<NMHDR&>(header))) {
    return *answer;
  }
  switch (header.code) {
    case NM_DBLCLK: {
      // iItem is -1 when the double click hits no row; it is passed on as it is.
      const int row = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
      Forward([row](ui::logic::MainWindow& logic) { logic.OpenEntry(row); });
      break;
    }
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_DELETE) {
        RunCommand(ui::logic::EditCommand::Remove);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Called several times for one painting. At the start it asks to be told of each node; then, for a
// node that carries the mark, it selects the italic font and returns CDRF_NEWFONT so that the tree
// uses it. Other nodes keep the default drawing.
LRESULT Win32MainWindow::DrawNode(NMTVCUSTOMDRAW& draw) {
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  TVITEMW node{};
  node.mask = TVIF_HANDLE | TVIF_PARAM;
  node.hItem = reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec);
  // AddNodes gives its nodes no item data, so only those that MarkNewNode has marked pass this
  // test.
  if (!TreeView_GetItem(tree_, &node) || node.lParam != kNewDirectoryNode) return CDRF_DODEFAULT;
  SelectObject(draw.nmcd.hdc, treeFonts_.Italic(GetWindowFont(tree_)));
  return CDRF_NEWFONT;
}

void Win32MainWindow::RunCommand(ui::logic::EditCommand command) {
  Forward([command](ui::logic::MainWindow& logic) { logic.RunCommand(command); });
}

// TranslateAcceleratorW has the command handled before it returns, so a message reported as taken
// must not be dispatched again. If the table could not be made, no key is taken.
bool Win32MainWindow::TakeKeys(MSG& message) {
  return keys_ && TranslateAcceleratorW(Handle(), keys_.get(), &message) != 0;
}

void Win32MainWindow::OnContextMenu(HWND control, LPARAM at) {
  if (!logic_) return;
  // The coordinates are signed. Read with LOWORD, -1 would become 65535, which would break the
  // keyboard test below and misplace the menu on a monitor left of the primary one.
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  // From the keyboard (the menu key, Shift+F10) the point is -1, -1: the
  // menu opens below the selected node or the focused row.
  const bool fromKeyboard = point.x == -1 && point.y == -1;
  RECT place{};
  if (control == tree_) {
    if (fromKeyboard) {
      HTREEITEM selected = TreeView_GetSelection(tree_);
      if (selected) TreeView_EnsureVisible(tree_, selected);
      // The macro writes the node's handle into place before it asks for the rectangle, so place
      // is cleared again on failure. The menu then opens at the tree's top left corner.
      if (!selected || !TreeView_GetItemRect(tree_, selected, &place, TRUE)) place = {};
    } else {
      // The node under the pointer is selected first; only a click lists
      // it (NM_CLICK), which the right button does not send.
      TVHITTESTINFO hit{};
      hit.pt = point;
      // The message gives screen coordinates, but the hit test takes the tree's own.
      ScreenToClient(tree_, &hit.pt);
      HTREEITEM node = TreeView_HitTest(tree_, &hit);
      // A click on empty space leaves the selection as it was.
      if (node && (hit.flags & TVHT_ONITEM)) TreeView_SelectItem(tree_, node);
    }
  } else if (fromKeyboard) {
    const int row = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
    if (row >= 0) ListView_EnsureVisible(list_, row, FALSE);
    // Here too the macro first writes into place, the LVIR_LABEL code this time, so a failure has
    // to clear it.
    if (row < 0 || !ListView_GetItemRect(list_, row, &place, LVIR_LABEL)) place = {};
  }
  if (fromKeyboard) {
    // The rectangle is in the control's client coordinates and the menu wants screen ones. A node
    // at left 19, top 36, bottom 52 gives the point 19, 52, just under its text.
    point = {place.left, place.bottom};
    ClientToScreen(control, &point);
  }
  // The menu is asked for last, when the right button has already moved the tree's selection.
  ShowEditMenu(control == tree_ ? logic_->TreeMenu() : logic_->ListMenu(), point);
}

void Win32MainWindow::ShowEditMenu(const std::vector<ui::logic::MenuItem>& items, POINT at) {
  const OwnedMenu menu = MakeEditMenu(items);
  if (!menu) return;
  // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND, so the
  // command is run from here. A menu closed without a choice returns 0.
  const UINT chosen =
      static_cast<UINT>(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                       at.x, at.y, 0, Handle(), nullptr));
  if (const std::optional<ui::logic::EditCommand> command = CommandOfMenuId(chosen)) {
    RunCommand(*command);
  }
}

void Win32MainWindow::OnDropFiles(HDROP drop) {
  std::vector<std::wstring> paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The first call gives the length without the terminator, so one character is added for it.
    // The second returns the characters copied, and the resize cuts the terminator off: a path of
    // 12 characters gets a buffer of 13 and ends at 12.
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    if (!path.empty()) paths.push_back(std::move(path));
  }
  POINT at{};
  const bool inClientArea = DragQueryPoint(drop, &at) != 0;
  // Frees the drop's memory, so names and point must be read before it. It stands ahead of the
  // early return so that an ignored drop is freed too.
  DragFinish(drop);
  if (paths.empty() || !logic_) return;

  // What the drop carries and where it fell; the logic says what it does.
  ui::logic::DraggedFiles drag;
  drag.paths = ByteNames(paths);
  const DWORD attributes = GetFileAttributesW(paths.front().c_str());
  // A path whose attributes cannot be read counts as a file. Only the first path is looked at,
  // however many were dropped.
  drag.firstIsFile =
      attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  // DragQueryPoint and ChildWindowFromPointEx both work in this window's client coordinates, so
  // the point needs no conversion.
  const bool overList =
      inClientArea && ChildWindowFromPointEx(Handle(), at, CWP_SKIPINVISIBLE) == list_;
  Forward([&drag, overList](ui::logic::MainWindow& logic) { logic.Drop(drag, overList); });
}

void Win32MainWindow::ShowBox(const ui::logic::Box& box) {
  dialogs_->ShowBox(Handle(), box);
}

void Win32MainWindow::ClearTree() {
  TreeView_DeleteAllItems(tree_);
}

// Walks the siblings from the root, so position 2 takes two steps. A negative position or one past
// the last node gives null, which callers must expect.
HTREEITEM Win32MainWindow::Node(int position) const {
  HTREEITEM node = position >= 0 ? TreeView_GetRoot(tree_) : nullptr;
  for (int i = 0; i < position && node; ++i) node = TreeView_GetNextSibling(tree_, node);
  return node;
}

// The handles are gathered before anything is deleted, because a deleted node can no longer be
// asked for its next sibling. With five nodes, 3 removes the last two; a position without a node
// removes nothing.
void Win32MainWindow::RemoveNodesFrom(int node) {
  std::vector<HTREEITEM> going;
  for (HTREEITEM at = Node(node); at; at = TreeView_GetNextSibling(tree_, at)) going.push_back(at);
  for (HTREEITEM at : going) TreeView_DeleteItem(tree_, at);
}

void Win32MainWindow::MarkNewNode(int node) {
  TVITEMW item{};
  item.mask = TVIF_HANDLE | TVIF_PARAM;
  item.hItem = Node(node);
  item.lParam = kNewDirectoryNode;
  // A position outside the tree marks nothing.
  if (!item.hItem) return;
  TreeView_SetItem(tree_, &item);
  RECT place;
  // Repaints the node's whole line, so that DrawNode runs for it again and now finds the mark.
  if (TreeView_GetItemRect(tree_, item.hItem, &place, FALSE)) InvalidateRect(tree_, &place, TRUE);
}

// Nodes are appended in the order of names, after those already there. With three nodes present,
// the first new one gets position 3, which is how the other tree methods refer to it.
void Win32MainWindow::AddNodes(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::wstring text = Wide(name);
    TVINSERTSTRUCTW node{};
    node.hParent = TVI_ROOT;
    node.hInsertAfter = TVI_LAST;
    node.item.mask = TVIF_TEXT;
    node.item.pszText = text.data();
    TreeView_InsertItem(tree_, &node);
  }
}

// The reverse of Node: counts siblings until it meets the selected one, so the third node gives 2.
// Without a selection the answer is -1.
int Win32MainWindow::SelectedNode() const {
  HTREEITEM selected = TreeView_GetSelection(tree_);
  if (!selected) return -1;
  int position = 0;
  for (HTREEITEM node = TreeView_GetRoot(tree_); node;
       node = TreeView_GetNextSibling(tree_, node)) {
    if (node == selected) return position;
    ++position;
  }
  return -1;
}

void Win32MainWindow::ClearRows() {
  rows_.Clear();
}

void Win32MainWindow::RemoveRowsFrom(std::int32_t row) {
  rows_.RemoveFrom(row);
}

void Win32MainWindow::MarkRow(std::int32_t row, ui::logic::RowMark mark, const std::string& tip) {
  rows_.Mark(row, mark, tip);
}

void Win32MainWindow::AddRow(const brindle::ListedEntry& entry) {
  rows_.Add(entry);
}

std::vector<std::int32_t> Win32MainWindow::SelectedRows() const {
  return rows_.Selected();
}

// The box toggles itself (BS_AUTOCHECKBOX), so its state is read from the control when asked for
// and no copy is kept.
bool Win32MainWindow::ExtendedChecked() const {
  return Button_GetCheck(Control(kMainCheckBox1)) == BST_CHECKED;
}

void Win32MainWindow::SetLabel(const std::string& text) {
  SetWindowTextW(label_, Wide(text).c_str());
  // Paints the text now, as a handler that is still working lets no WM_PAINT through.
  UpdateWindow(label_);
}

void Win32MainWindow::ShowGauge(std::int32_t maximum, std::int32_t position) {
  // The maximum goes in first, so that the position is measured against the new one.
  gauge_->SetMax(maximum);
  gauge_->SetPosition(position);
  if (!IsWindowVisible(gauge_->Handle())) {
    // Over Label1, which it covers while shown.
    SetWindowPos(gauge_->Handle(), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(gauge_->Handle());
  }
}

void Win32MainWindow::HideGauge() {
  ShowWindow(gauge_->Handle(), SW_HIDE);
  // Set back only once the gauge is hidden, so that the bar is not seen dropping to zero.
  gauge_->SetPosition(0);
}

void Win32MainWindow::EnableButton(ui::logic::MainButton button, bool enabled) {
  EnableWindow(Control(static_cast<MainControl>(ButtonId(button))), enabled ? TRUE : FALSE);
}

std::optional<std::string> Win32MainWindow::AskArchive() {
  return ByteName(dialogs_->AskArchive(Handle()));
}

std::vector<std::string> Win32MainWindow::AskFiles(const std::string& title, bool several) {
  return ByteNames(dialogs_->AskFiles(Handle(), Wide(title), several));
}

std::optional<std::string> Win32MainWindow::AskNewArchive() {
  return ByteName(dialogs_->AskNewArchive(Handle()));
}

std::optional<std::string> Win32MainWindow::AskDirectoryName() {
  return ByteName(dialogs_->AskDirectoryName(Handle()));
}

bool Win32MainWindow::Ask(const ui::logic::Question& question) {
  return dialogs_->Ask(Handle(), question);
}

ui::logic::UnsavedAnswer Win32MainWindow::AskUnsaved(const ui::logic::Question& question) {
  return dialogs_->AskUnsaved(Handle(), question);
}

ui::logic::OpenResult Win32MainWindow::OpenFile(const std::string& path) {
  return dialogs_->OpenFile(Wide(path));
}

void Win32MainWindow::DragFiles(const std::vector<std::string>&) {
  // Rows are not dragged out of the list on Windows (the face forwards no
  // drag), so there is nothing to carry.
}

void Win32MainWindow::EndProgram() {
  // WM_DESTROY arrives during this call and posts the quit message. The window's handle is dead
  // afterwards, though the object lives on.
  DestroyWindow(Handle());
}

}  // namespace brindle::win32
