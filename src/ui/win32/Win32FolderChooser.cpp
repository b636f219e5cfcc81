/*
 * Builds the modal window in which a folder is picked from a drive selector and an indented folder
 * list, and lists the drives Windows reports. Window messages become calls on the logic object
 * through Forward, and the logic answers by calling back the Show, Ask and Sort methods, which
 * fill the controls or open dialogs. Rows and drives are known to both sides by position alone, so
 * the controls must keep the order the logic gave. The folder rows are painted here from items_,
 * the copy ShowFolders keeps, and not from the list box's own strings.
 */
#include "ui/win32/Win32FolderChooser.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "ui/logic/FolderChooser.h"
#include "ui/logic/Placement.h"
#include "ui/logic/WindowLayout.h"
#include "ui/logic/WindowTexts.h"
#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32Dialogs.h"
#include "ui/win32/Win32Text.h"

namespace brindle::win32 {
namespace {

// Icons of the system's shell library, by index: the same pictures Windows
// shows for drives and folders.
constexpr int kShellFolderClosed = 3;
constexpr int kShellFolderOpen = 4;
// Fixed leaves the switch and gets 8, which is also the answer for a value outside the cases.
int ShellDriveIcon(ui::logic::DriveKind kind) {
  switch (kind) {
    case ui::logic::DriveKind::Removable:
      return 6;
    case ui::logic::DriveKind::Network:
      return 9;
    case ui::logic::DriveKind::CdRom:
      return 11;
    case ui::logic::DriveKind::RamDisk:
      return 12;
    case ui::logic::DriveKind::Fixed:
      break;
  }
  return 8;
}

// Asks for the small icon only. The caller owns the handle and must destroy it; it stays null when
// nothing could be extracted.
HICON SmallShellIcon(int index) {
  HICON icon = nullptr;
  ExtractIconExW(L"shell32.dll", index, nullptr, &icon, 1);
  return icon;
}

// Drive types without a case, such as an unknown one, count as Fixed, so WindowsDrives also asks
// them for a label.
ui::logic::DriveKind KindOfDrive(UINT type) {
  switch (type) {
    case DRIVE_REMOVABLE:
      return ui::logic::DriveKind::Removable;
    case DRIVE_REMOTE:
      return ui::logic::DriveKind::Network;
    case DRIVE_CDROM:
      return ui::logic::DriveKind::CdRom;
    case DRIVE_RAMDISK:
      return ui::logic::DriveKind::RamDisk;
    default:
      return ui::logic::DriveKind::Fixed;
  }
}

}  // namespace

std::vector<ui::logic::Drive> WindowsDrives() {
  std::vector<ui::logic::Drive> drives;
  const DWORD present = GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    if (!(present & (1u << letter))) continue;
    const std::wstring root{static_cast<wchar_t>(L'A' + letter), L':', L'\\'};
    ui::logic::Drive drive;
    drive.mountPoint = Bytes(root);
    drive.kind = KindOfDrive(GetDriveTypeW(root.c_str()));
    // A drive without a medium has no label; asking costs nothing more, and
    // the error, if any, is reported when the drive is chosen.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    wchar_t label[MAX_PATH + 1] = L"";
    if (drive.kind != ui::logic::DriveKind::Removable &&
        drive.kind != ui::logic::DriveKind::CdRom &&
        GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr,
                              0)) {
      drive.label = Bytes(label);
    }
    // The error mode belongs to the whole process, so it is put back before the next drive is
    // looked at.
    SetErrorMode(oldMode);
    drives.push_back(std::move(drive));
  }
  return drives;
}

// The dialogs are kept by address and must outlive this window. The window is made without
// WS_VISIBLE, and its icons are loaded before the controls, so they are there before any folder
// row is painted.
Win32FolderChooser::Win32FolderChooser(HWND mainWindow, Win32Dialogs& dialogs)
    : mainWindow_(mainWindow), dialogs_(&dialogs) {
  // System menu only (with its close box), a resizable border.
  Create(L"BrindleFolderChooser", Wide(ui::logic::texts::ChooserCaption).c_str(),
         WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, mainWindow);
  PlaceWindowByOuter(Handle(), {0, 0, ui::logic::layout::ChooserOuterWidth,
                                ui::logic::layout::ChooserOuterHeight});
  openFolder_ = SmallShellIcon(kShellFolderOpen);
  closedFolder_ = SmallShellIcon(kShellFolderClosed);
  CreateControls();
}

Win32FolderChooser::~Win32FolderChooser() {
  // The combo box only borrows the image list, so it is destroyed here.
  if (driveIcons_) ImageList_Destroy(driveIcons_);
  if (openFolder_) DestroyIcon(openFolder_);
  if (closedFolder_) DestroyIcon(closedFolder_);
}

void Win32FolderChooser::CreateControls() {
  using ui::logic::layout::ChooserControl;
  using ui::logic::layout::PlaceOf;
  HWND window = Handle();
  const UINT dpi = WindowDpi(window);
  // Tab order: the folder list, the drive selector, the three buttons.
  folders_ = MakeControl(window, kChooserDirectoryListBox1, L"LISTBOX", L"",
                         WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                             LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT,
                         WS_EX_CLIENTEDGE, PlaceOf(ChooserControl::FolderList));
  SendMessageW(folders_, LB_SETITEMHEIGHT, 0, Scale(16, dpi));
  // A combo box's height here is that of its list dropped down.
  Place96 dropped = PlaceOf(ChooserControl::DriveSelector);
  dropped.height = ui::logic::layout::DriveSelectorDroppedHeight;
  drives_ = MakeControl(window, kChooserDriveComboBox1, WC_COMBOBOXEXW, L"",
                        WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, dropped);
  driveIcons_ =
      ImageList_Create(GetSystemMetricsForDpi(SM_CXSMICON, dpi),
                       GetSystemMetricsForDpi(SM_CYSMICON, dpi), ILC_COLOR32 | ILC_MASK, 5, 0);
  // ShowDrives uses the number of a DriveKind as the image index, so this order must stay that of
  // the enum's values: Network, third here, is image 2. A new kind needs its icon at the matching
  // place.
  for (ui::logic::DriveKind kind :
       {ui::logic::DriveKind::Removable, ui::logic::DriveKind::Fixed, ui::logic::DriveKind::Network,
        ui::logic::DriveKind::CdRom, ui::logic::DriveKind::RamDisk}) {
    HICON icon = SmallShellIcon(ShellDriveIcon(kind));
    ImageList_AddIcon(driveIcons_, icon);
    // The image list has its own copy of the picture, so the extracted icon can go at once.
    if (icon) DestroyIcon(icon);
  }
  SendMessageW(drives_, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(driveIcons_));

  const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  MakeControl(window, kChooserButton1, L"BUTTON", Wide(ui::logic::texts::NewFolder), button, 0,
              PlaceOf(ChooserControl::NewFolderButton));
  MakeControl(window, kChooserButton2, L"BUTTON", Wide(ui::logic::texts::Select), button, 0,
              PlaceOf(ChooserControl::SelectButton));
  MakeControl(window, kChooserButton3, L"BUTTON", Wide(ui::logic::texts::Cancel), button, 0,
              PlaceOf(ChooserControl::CancelButton));
}

// The way every user action here reaches the logic. Until logic_ is set, events are dropped, so
// messages that arrive early do no harm.
template <typename Handler>
void Win32FolderChooser::Forward(Handler&& handler) {
  if (!logic_) return;
  ui::logic::RunHandler(*this, [&] { handler(*logic_); });
}

LRESULT Win32FolderChooser::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_DRAWITEM:
      if (wParam == kChooserDirectoryListBox1) {
        DrawFolderItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      break;
    case WM_VKEYTOITEM:
      // Enter in the folder list opens the highlighted folder.
      if (LOWORD(wParam) == VK_RETURN && reinterpret_cast<HWND>(lParam) == folders_) {
        const int row = static_cast<int>(SendMessageW(folders_, LB_GETCURSEL, 0, 0));
        if (row >= 0) Forward([row](ui::logic::FolderChooser& logic) { logic.EnterFolder(row); });
        // -2 tells the list box that the key is fully dealt with, even when no row was
        // highlighted; -1 below leaves other keys, such as the arrows, to its usual handling.
        return -2;
      }
      return -1;
    case WM_CLOSE:
      // The close box chooses nothing and calls no handler.
      Win32Window::EndModal(0);
      // The message ends here, because the default handling of WM_CLOSE in Windows would destroy a
      // window that RunModal can show again.
      return 0;
    default:
      break;
  }
  return Win32Window::OnMessage(message, wParam, lParam);
}

// A control reports several events under the same id, so each case checks the notification code
// too. LB_GETCURSEL gives -1 when no row is highlighted, and then no folder is entered.
void Win32FolderChooser::OnCommand(int id, int code) {
  switch (id) {
    case kChooserDirectoryListBox1:
      if (code == LBN_DBLCLK) {
        const int row = static_cast<int>(SendMessageW(folders_, LB_GETCURSEL, 0, 0));
        if (row >= 0) Forward([row](ui::logic::FolderChooser& logic) { logic.EnterFolder(row); });
      }
      break;
    case kChooserDriveComboBox1:
      if (code == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageW(drives_, CB_GETCURSEL, 0, 0));
        Forward([index](ui::logic::FolderChooser& logic) { logic.ChangeDrive(index); });
      }
      break;
    case kChooserButton1:
      if (code == BN_CLICKED)
        Forward([](ui::logic::FolderChooser& logic) { logic.CreateFolder(); });
      break;
    case kChooserButton2:
      if (code == BN_CLICKED)
        Forward([](ui::logic::FolderChooser& logic) { logic.SelectFolder(); });
      break;
    case kChooserButton3:
      if (code == BN_CLICKED) Forward([](ui::logic::FolderChooser& logic) { logic.Cancel(); });
      break;
    case IDOK:
      // Enter where the control with the focus takes no Enter of its own:
      // in the folder list it opens the highlighted folder. There is no
      // default button.
      if (GetFocus() == folders_) {
        const int row = static_cast<int>(SendMessageW(folders_, LB_GETCURSEL, 0, 0));
        if (row >= 0) {
          Forward([row](ui::logic::FolderChooser& logic) { logic.EnterFolder(row); });
        }
      }
      break;
    default:
      // IDCANCEL from Escape: there is no cancel button, and Escape does
      // nothing.
      break;
  }
}

void Win32FolderChooser::DrawFolderItem(const DRAWITEMSTRUCT& item) const {
  // Windows sends an item id of -1 to draw the focus of an empty list. The second test keeps the
  // index within items_.
  if (item.itemID == static_cast<UINT>(-1) || item.itemID >= items_.size()) return;
  const ui::logic::FolderItem& folder = items_[item.itemID];
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  HDC dc = item.hDC;
  FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const UINT dpi = WindowDpi(item.hwndItem);
  const int icon = GetSystemMetricsForDpi(SM_CXSMICON, dpi);
  // Each level indents by 8 units after a margin of 2: a folder at level 2 starts 2 + 2 * 8 = 18
  // units from the left, before scaling to the window's DPI.
  const int left = item.rcItem.left + Scale(2, dpi) + folder.level * Scale(8, dpi);
  // Centres the icon vertically: 16 pixels high in a row of 24, it starts 4 below the row's top.
  const int top = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - icon) / 2;
  DrawIconEx(dc, left, top, folder.onPath ? openFolder_ : closedFolder_, icon, icon, 0, nullptr,
             DI_NORMAL);
  RECT text = item.rcItem;
  text.left = left + icon + Scale(4, dpi);
  // Without this the text would be drawn on a box of the background colour, over the highlight.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  HGDIOBJ oldFont = SelectObject(dc, WindowFont(dpi));
  const std::wstring name = Wide(folder.name);
  // DT_NOPREFIX keeps an & in a folder name visible instead of turning it into an underline.
  DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, oldFont);
  // DrawFocusRect inverts pixels, so it comes last, over the freshly filled row; drawing it twice
  // would erase it.
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
}

void Win32FolderChooser::ShowBox(const ui::logic::Box& box) {
  // The logic may report an error before the chooser is on screen. The box then belongs to the
  // main window, since a modal box over a hidden owner would leave the main window usable.
  dialogs_->ShowBox(IsWindowVisible(Handle()) ? Handle() : mainWindow_, box);
}

std::vector<ui::logic::Drive> Win32FolderChooser::Drives() {
  return WindowsDrives();
}

void Win32FolderChooser::ShowDrives(const std::vector<ui::logic::Drive>& drives) {
  // Emptying the box also clears its selection, and inserting items selects none, so ShowDrive has
  // to follow to show a current drive.
  SendMessageW(drives_, CB_RESETCONTENT, 0, 0);
  int index = 0;
  for (const ui::logic::Drive& drive : drives) {
    std::wstring text = Wide(ui::logic::DriveText(drive));
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    // Positions count up from 0 in the order of drives; OnCommand hands the same position back to
    // ChangeDrive.
    item.iItem = index++;
    item.pszText = text.data();
    item.iImage = item.iSelectedImage = static_cast<int>(drive.kind);
    SendMessageW(drives_, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
}

void Win32FolderChooser::ShowDrive(int index) {
  // CB_SETCURSEL sends no CBN_SELCHANGE: the logic is not told.
  SendMessageW(drives_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Win32FolderChooser::ShowFolders(const std::vector<ui::logic::FolderItem>& items,
                                     int currentRow) {
  // Row n of the list box must be items_[n], as DrawFolderItem looks it up by item id. That holds
  // because the list box has no LBS_SORT style and LB_ADDSTRING therefore appends.
  items_ = items;
  // Redrawing is off while the rows are replaced, to avoid flicker and a repaint per row; the
  // InvalidateRect at the end then asks for one full repaint.
  SendMessageW(folders_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(folders_, LB_RESETCONTENT, 0, 0);
  for (const ui::logic::FolderItem& item : items_) {
    // The text lets type-ahead and the tests read an item.
    SendMessageW(folders_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item.name).c_str()));
  }
  SendMessageW(folders_, LB_SETCURSEL, static_cast<WPARAM>(currentRow), 0);
  SendMessageW(folders_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(folders_, nullptr, TRUE);
}

// The byte comparison decides between names that differ only in case, so the result does not
// depend on the incoming order: "alpha", "Beta", "ALPHA" become "ALPHA", "alpha", "Beta".
void Win32FolderChooser::SortFolderNames(std::vector<std::string>& names) const {
  // By the shown text regardless of case, then by the bytes.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::wstring wa = Wide(a), wb = Wide(b);
    const int order = CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                                           static_cast<int>(wb.size()), TRUE);
    if (order != CSTR_EQUAL) return order == CSTR_LESS_THAN;
    return a < b;
  });
}

std::optional<std::string> Win32FolderChooser::AskFolderName() {
  const std::optional<std::wstring> name = dialogs_->AskFolderName(Handle());
  // Only a missing value counts as cancelled; an empty name is passed on to the logic.
  if (!name) return std::nullopt;
  return Bytes(*name);
}

void Win32FolderChooser::RunModal() {
  if (!placed_) {
    // The first time, centred over the main window; afterwards where the
    // user left it.
    RECT main{}, mine{};
    GetWindowRect(mainWindow_, &main);
    GetWindowRect(Handle(), &mine);
    const ui::logic::Point place =
        ui::logic::CentredOver(main.left, main.top, main.right - main.left, main.bottom - main.top,
                               mine.right - mine.left, mine.bottom - mine.top);
    // SWP_NOSIZE makes Windows ignore the two zeros given as width and height, so the size set in
    // the constructor stays.
    SetWindowPos(Handle(), nullptr, place.x, place.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    placed_ = true;
  }
  Win32Window::RunModal(mainWindow_, folders_);
}

void Win32FolderChooser::EndModal(bool chosen) {
  // The class name is needed to reach the base's version, as this method hides it. The value is
  // not read in this class: RunModal drops whatever the base returns.
  Win32Window::EndModal(chosen ? IDOK : IDCANCEL);
}

}  // namespace brindle::win32
