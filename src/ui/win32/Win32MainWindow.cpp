#include "ui/win32/Win32MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "ui/logic/MainWindow.h"
#include "ui/logic/WindowTexts.h"
#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32Dialogs.h"
#include "ui/win32/Win32Text.h"

namespace brindle::win32 {
namespace {

// A click in the tree is handled once the tree has moved its selection to
// the node clicked, which it does after telling its parent of the click.
constexpr UINT kTreeClicked = WM_APP + 1;

int ButtonId(ui::logic::MainButton button) {
  switch (button) {
    case ui::logic::MainButton::Button1:
      return kMainButton1;
    case ui::logic::MainButton::Button2:
      return kMainButton2;
    case ui::logic::MainButton::Button3:
      return kMainButton3;
    case ui::logic::MainButton::Button4:
      return kMainButton4;
    case ui::logic::MainButton::Button5:
      return kMainButton5;
  }
  return 0;
}

}  // namespace

Win32MainWindow::Win32MainWindow(Win32Dialogs& dialogs) : dialogs_(&dialogs) {
  Create(L"BrindleMainWindow", Wide(ui::logic::texts::MainCaption).c_str(),
         WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, nullptr);
  PlaceWindowByClient(Handle(), 203, 144, 481, 307);
  CreateControls();
  DragAcceptFiles(Handle(), TRUE);
}

Win32MainWindow::~Win32MainWindow() = default;

void Win32MainWindow::CreateControls() {
  HWND window = Handle();
  // In the order they are created, which is also the tab order.
  label_ = MakeControl(window, kMainLabel1, L"STATIC", L"", WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0,
                       {248, 260, 141, 13});
  gauge_ =
      std::make_unique<Win32Gauge>(window, kMainGauge1, Place96{248, 260, 141, 16}, RGB(0, 0, 255));

  list_ = MakeControl(window, kMainListView1, WC_LISTVIEWW, L"",
                      WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                      WS_EX_CLIENTEDGE, {204, 4, 269, 245});
  ListView_SetExtendedListViewStyle(list_, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT |
                                               LVS_EX_TRACKSELECT | LVS_EX_TWOCLICKACTIVATE |
                                               LVS_EX_UNDERLINEHOT);
  // The row under the pointer becomes selected only after two minutes.
  ListView_SetHoverTime(list_, 120000);
  const UINT dpi = WindowDpi(window);
  for (int column = 0; column < 4; ++column) {
    std::wstring caption = Wide(ui::logic::texts::ListColumns[column]);
    LVCOLUMNW description{};
    description.mask = LVCF_TEXT | LVCF_WIDTH;
    description.pszText = caption.data();
    description.cx = Scale(ui::logic::texts::ListColumnWidths[column], dpi);
    ListView_InsertColumn(list_, column, &description);
  }

  tree_ =
      MakeControl(window, kMainTreeView1, WC_TREEVIEWW, L"",
                  WS_VISIBLE | WS_TABSTOP | TVS_SHOWSELALWAYS | TVS_TRACKSELECT | TVS_NOTOOLTIPS,
                  WS_EX_CLIENTEDGE, {8, 4, 189, 245});
  TreeView_SetIndent(tree_, Scale(25, dpi));

  const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  MakeControl(window, kMainButton2, L"BUTTON", Wide(ui::logic::texts::LoadDat), button, 0,
              {8, 256, 75, 25});
  MakeControl(window, kMainButton3, L"BUTTON", Wide(ui::logic::texts::Exit), button, 0,
              {396, 256, 75, 25});
  MakeControl(window, kMainButton4, L"BUTTON", Wide(ui::logic::texts::ExtractFolder),
              button | WS_DISABLED, 0, {88, 256, 75, 25});
  MakeControl(window, kMainButton5, L"BUTTON", Wide(ui::logic::texts::ExtractFiles),
              button | WS_DISABLED, 0, {168, 256, 75, 25});
  HWND check =
      MakeControl(window, kMainCheckBox1, L"BUTTON", Wide(ui::logic::texts::ExtendedInformation),
                  WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, {88, 288, 241, 13});
  Button_SetCheck(check, BST_CHECKED);
  // The box and the gap before the caption take about 20 pixels.
  WidenToFitCaption(check, 396 - 8, 20);
  MakeControl(window, kMainButton1, L"BUTTON", Wide(ui::logic::texts::About), button, 0,
              {396, 288, 75, 17});
}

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
      Forward([](ui::logic::MainWindow& logic) { logic.TreeView1Click(); });
      return 0;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_CLOSE:
      // The title bar's close box ends the program, as "Exit" does.
      if (logic_ && logic_->CommandRunning()) return 0;
      Forward([](ui::logic::MainWindow& logic) { logic.Button3Click(); });
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return Win32Window::OnMessage(message, wParam, lParam);
  }
}

void Win32MainWindow::OnCommand(int id, int code) {
  if (code != BN_CLICKED) return;
  switch (id) {
    case kMainButton1:
      Forward([](ui::logic::MainWindow& logic) { logic.Button1Click(); });
      break;
    case kMainButton2:
      Forward([](ui::logic::MainWindow& logic) { logic.Button2Click(); });
      break;
    case kMainButton3:
      Forward([](ui::logic::MainWindow& logic) { logic.Button3Click(); });
      break;
    case kMainButton4:
      Forward([](ui::logic::MainWindow& logic) { logic.Button4Click(); });
      break;
    case kMainButton5:
      Forward([](ui::logic::MainWindow& logic) { logic.Button5Click(); });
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

LRESULT Win32MainWindow::OnNotify(const NMHDR& header) {
  if (header.hwndFrom == tree_) {
    if (header.code == NM_CLICK) PostMessageW(Handle(), kTreeClicked, 0, 0);
    if (header.code == TVN_KEYDOWN &&
        reinterpret_cast<const NMTVKEYDOWN&>(header).wVKey == VK_SPACE) {
      PostMessageW(Handle(), kTreeClicked, 0, 0);
    }
    return 0;
  }
  if (header.hwndFrom == list_ && header.code == NM_DBLCLK) {
    const int row = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
    Forward([row](ui::logic::MainWindow& logic) { logic.ListView1DblClick(row); });
  }
  return 0;
}

void Win32MainWindow::OnDropFiles(HDROP drop) {
  // One file is taken; anything else is refused.
  std::wstring path;
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
    path.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
    path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
  }
  DragFinish(drop);
  if (path.empty() || !logic_ || !logic_->TakesDrop()) return;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  const std::string bytes = Bytes(path);
  Forward([&bytes](ui::logic::MainWindow& logic) { logic.LoadArchive(bytes); });
}

void Win32MainWindow::ShowBox(const ui::logic::Box& box) {
  dialogs_->ShowBox(Handle(), box);
}

void Win32MainWindow::ClearTree() {
  TreeView_DeleteAllItems(tree_);
}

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
  ListView_DeleteAllItems(list_);
}

void Win32MainWindow::AddRow(const brindle::ListedEntry& entry) {
  std::wstring name = Wide(entry.fileName);
  LVITEMW row{};
  row.mask = LVIF_TEXT;
  row.iItem = ListView_GetItemCount(list_);
  row.pszText = name.data();
  const int at = ListView_InsertItem(list_, &row);
  if (at < 0 || !entry.details) return;
  const std::wstring texts[] = {Wide(entry.details->type), Wide(entry.details->offset),
                                Wide(entry.details->size)};
  for (int column = 1; column <= 3; ++column) {
    ListView_SetItemText(list_, at, column, const_cast<wchar_t*>(texts[column - 1].c_str()));
  }
}

std::vector<std::int32_t> Win32MainWindow::SelectedRows() const {
  std::vector<std::int32_t> rows;
  for (int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(list_, row, LVNI_SELECTED)) {
    rows.push_back(row);
  }
  return rows;
}

bool Win32MainWindow::ExtendedChecked() const {
  return Button_GetCheck(Control(kMainCheckBox1)) == BST_CHECKED;
}

void Win32MainWindow::SetLabel(const std::string& text) {
  SetWindowTextW(label_, Wide(text).c_str());
  UpdateWindow(label_);
}

void Win32MainWindow::ShowGauge(std::int32_t maximum, std::int32_t position) {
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
  gauge_->SetPosition(0);
}

void Win32MainWindow::EnableButton(ui::logic::MainButton button, bool enabled) {
  EnableWindow(Control(static_cast<MainControl>(ButtonId(button))), enabled ? TRUE : FALSE);
}

std::optional<std::string> Win32MainWindow::AskArchive() {
  const std::optional<std::wstring> chosen = dialogs_->AskArchive(Handle());
  if (!chosen) return std::nullopt;
  return Bytes(*chosen);
}

bool Win32MainWindow::OpenFile(const std::string& path) {
  return dialogs_->OpenFile(Wide(path));
}

void Win32MainWindow::DragFiles(const std::vector<std::string>&) {
  // Rows are not dragged out of the list on Windows (the face forwards no
  // drag), so there is nothing to carry.
}

void Win32MainWindow::EndProgram() {
  DestroyWindow(Handle());
}

}  // namespace brindle::win32
