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

// Room for a long path (the program is long-path aware), in characters.
constexpr std::size_t kPathRoom = 32768;

// The archive dialogs' filters: pairs of description and pattern, each ended
// by a zero, the list by an empty one (the string's own end).
std::wstring ArchiveFilter() {
  namespace texts = ui::logic::texts;
  std::wstring filter;
  for (const char* part : {texts::ArchiveFilterName, texts::ArchiveFilterPattern,
                           texts::AllFilesFilterName, texts::AllFilesFilterPattern}) {
    filter += Wide(part);
    filter += L'\0';
  }
  return filter;
}

// What every file dialog of the program shares: the Explorer look, sizable,
// the current folder left as it was.
OPENFILENAMEW FileDialog(HWND owner, const std::wstring& title, const std::wstring& filter,
                         std::vector<wchar_t>& chosen) {
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = chosen.data();
  dialog.nMaxFile = static_cast<DWORD>(chosen.size());
  dialog.lpstrTitle = title.c_str();
  dialog.Flags =
      OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  return dialog;
}

class SystemDialogs final : public Win32Dialogs {
 public:
  void ShowBox(HWND owner, const ui::logic::Box& box) override {
    win32::ShowBox(owner, Wide(box.title), Wide(box.text),
                   box.icon == ui::logic::BoxIcon::Error ? BoxIcon::Stop : BoxIcon::Information,
                   Wide(box.details));
  }

  std::optional<std::wstring> AskArchive(HWND owner) override {
    std::vector<wchar_t> chosen(kPathRoom, L'\0');
    const std::wstring filter = ArchiveFilter();
    const std::wstring extension = Wide(ui::logic::texts::DefaultExtension);
    const std::wstring title = Wide(ui::logic::texts::OpenDialogTitle);
    OPENFILENAMEW dialog = FileDialog(owner, title, filter, chosen);
    dialog.lpstrDefExt = extension.c_str();
    dialog.Flags |= OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return std::wstring(chosen.data());
  }

  std::vector<std::wstring> AskFiles(HWND owner, const std::wstring& title, bool several) override {
    // Several names of a folder share the buffer: room for many of them.
    std::vector<wchar_t> chosen(several ? 16 * kPathRoom : kPathRoom, L'\0');
    std::wstring filter = Wide(ui::logic::texts::AllFilesFilterName);
    filter += L'\0';
    filter += Wide(ui::logic::texts::AllFilesFilterPattern);
    filter += L'\0';
    OPENFILENAMEW dialog = FileDialog(owner, title, filter, chosen);
    dialog.Flags |= OFN_FILEMUSTEXIST;
    if (several) dialog.Flags |= OFN_ALLOWMULTISELECT;
    if (!GetOpenFileNameW(&dialog)) return {};
    return ChosenFiles(chosen.data());
  }

  std::optional<std::wstring> AskNewArchive(HWND owner) override {
    std::vector<wchar_t> chosen(kPathRoom, L'\0');
    const std::wstring filter = ArchiveFilter();
    const std::wstring extension = Wide(ui::logic::texts::DefaultExtension);
    const std::wstring title = Wide(ui::logic::texts::SaveDialogTitle);
    OPENFILENAMEW dialog = FileDialog(owner, title, filter, chosen);
    // No overwrite prompt: the logic refuses the open archive first, then
    // asks itself before another file is replaced.
    dialog.lpstrDefExt = extension.c_str();
    if (!GetSaveFileNameW(&dialog)) return std::nullopt;
    return std::wstring(chosen.data());
  }

  std::optional<std::wstring> AskDirectoryName(HWND owner) override {
    return AskText(owner, Wide(ui::logic::texts::DirectoryPromptTitle),
                   Wide(ui::logic::texts::DirectoryPromptLabel), L"",
                   ui::logic::texts::NamePromptMaxLength);
  }

  bool Ask(HWND owner, const ui::logic::Question& question) override {
    return MessageBoxW(owner, Wide(question.text).c_str(), Wide(question.title).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) == IDYES;
  }

  ui::logic::UnsavedAnswer AskUnsaved(HWND owner, const ui::logic::Question& question) override {
    // The system's box has no Save and Discard buttons: Yes and No stand
    // for them, as the question's text asks whether to save.
    switch (MessageBoxW(owner, Wide(question.text).c_str(), Wide(question.title).c_str(),
                        MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3)) {
      case IDYES:
        return ui::logic::UnsavedAnswer::Save;
      case IDNO:
        return ui::logic::UnsavedAnswer::Discard;
      default:
        return ui::logic::UnsavedAnswer::Cancel;
    }
  }

  std::optional<std::wstring> AskFolderName(HWND owner) override {
    return AskText(owner, Wide(ui::logic::texts::NamePromptTitle),
                   Wide(ui::logic::texts::NamePromptLabel), Wide(ui::logic::kNewFolderPreset),
                   ui::logic::texts::NamePromptMaxLength);
  }

  ui::logic::OpenResult OpenFile(const std::wstring& path) override {
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (started > 32) return ui::logic::OpenResult::Opened;
    if (started == SE_ERR_NOASSOC || GetLastError() == ERROR_NO_ASSOCIATION) {
      return ui::logic::OpenResult::NoProgram;
    }
    return ui::logic::OpenResult::Failed;
  }
};

}  // namespace

std::vector<std::wstring> ChosenFiles(const wchar_t* list) {
  std::vector<std::wstring> parts;
  for (const wchar_t* part = list; *part; part += parts.back().size() + 1) parts.emplace_back(part);
  if (parts.size() <= 1) return parts;
  std::wstring folder = parts.front();
  // A drive's root ends in a backslash already.
  if (folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> files;
  for (std::size_t i = 1; i < parts.size(); ++i) files.push_back(folder + parts[i]);
  return files;
}

Win32Dialogs& RealDialogs() {
  static SystemDialogs dialogs;
  return dialogs;
}

}  // namespace brindle::win32
