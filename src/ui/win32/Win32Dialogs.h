#pragma once

// The one seam through which the Windows face opens every system dialog and
// message box and starts other programs. The program uses the real ones; the
// window tests answer them without a person by putting their own seam in its
// place, as the Qt face's tests do.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/logic/BoxFace.h"
#include "ui/logic/MainWindowFace.h"

namespace brindle::win32 {

class Win32Dialogs {
 public:
  virtual ~Win32Dialogs() = default;

  // A message box over owner, modal; returns once it is closed.
  virtual void ShowBox(HWND owner, const ui::logic::Box& box) = 0;
  // The file-open dialog for an archive: the chosen path, or nothing.
  virtual std::optional<std::wstring> AskArchive(HWND owner) = 0;
  // The one-line prompt for a new folder's name: the text when left with OK.
  virtual std::optional<std::wstring> AskFolderName(HWND owner) = 0;
  // Opens a file (or shows a folder) with its default application.
  virtual ui::logic::OpenResult OpenFile(const std::wstring& path) = 0;

  // Editing's dialogs. The file-open dialog titled title for one file or
  // several (any name): the files chosen, none when cancelled.
  virtual std::vector<std::wstring> AskFiles(HWND owner, const std::wstring& title,
                                             bool several) = 0;
  // The save dialog for a new archive (the logic asks before an existing
  // file is replaced): the path, or nothing.
  virtual std::optional<std::wstring> AskNewArchive(HWND owner) = 0;
  // The one-line prompt for a new directory's name: the text when left with
  // OK.
  virtual std::optional<std::wstring> AskDirectoryName(HWND owner) = 0;
  // A question with Yes (the default) and No: true for Yes.
  virtual bool Ask(HWND owner, const ui::logic::Question& question) = 0;
  // The question before unsaved changes are lost: Yes saves, No discards,
  // Cancel (the default) keeps them.
  virtual ui::logic::UnsavedAnswer AskUnsaved(HWND owner, const ui::logic::Question& question) = 0;
};

// The files a multiple-selection file dialog returned in its buffer: the
// folder, then each name, every one ended by a zero and the list by a second
// one; a single file comes as its whole path alone.
std::vector<std::wstring> ChosenFiles(const wchar_t* list);

// The real dialogs.
Win32Dialogs& RealDialogs();

}  // namespace brindle::win32
