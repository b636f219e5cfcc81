#include "ui/win32/Win32Dialogs.h"

#include <commdlg.h>
#include <shellapi.h>

#include <vector>

#include "ui/logic/FolderChooser.h"
#include "ui/logic/WindowTexts.h"
#include "ui/win32/Win32Boxes.h"
#include "ui/win32/Win32Text.h"

namespace brindle::win32 {
namespace {

class SystemDialogs final : public Win32Dialogs {
 public:
  void ShowBox(HWND owner, const ui::logic::Box& box) override {
    win32::ShowBox(owner, Wide(box.title), Wide(box.text),
                   box.icon == ui::logic::BoxIcon::Error ? BoxIcon::Stop : BoxIcon::Information,
                   Wide(box.details));
  }

  std::optional<std::wstring> AskArchive(HWND owner) override {
    // Room for a long path; the filter is pairs of description and pattern,
    // ended by an empty one.
    std::vector<wchar_t> chosen(32768, L'\0');
    namespace texts = ui::logic::texts;
    std::wstring filter;
    for (const char* part : {texts::ArchiveFilterName, texts::ArchiveFilterPattern,
                             texts::AllFilesFilterName, texts::AllFilesFilterPattern}) {
      filter += Wide(part);
      filter += L'\0';
    }
    const std::wstring extension = Wide(texts::DefaultExtension);
    const std::wstring title = Wide(ui::logic::texts::OpenDialogTitle);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = chosen.data();
    dialog.nMaxFile = static_cast<DWORD>(chosen.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                   OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return std::wstring(chosen.data());
  }

  std::optional<std::wstring> AskFolderName(HWND owner) override {
    return AskText(owner, Wide(ui::logic::texts::NamePromptTitle),
                   Wide(ui::logic::texts::NamePromptLabel), Wide(ui::logic::kNewFolderPreset),
                   ui::logic::texts::NamePromptMaxLength);
  }

  bool OpenFile(const std::wstring& path) override {
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return started > 32;
  }
};

}  // namespace

Win32Dialogs& RealDialogs() {
  static SystemDialogs dialogs;
  return dialogs;
}

}  // namespace brindle::win32
