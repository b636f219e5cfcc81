#pragma once

// The Windows face's message boxes and its one-line prompt.

#include <windows.h>

#include <optional>
#include <string>

namespace brindle::win32 {

enum class BoxIcon { Information, Warning, Error, Stop };

// A box with title, text, icon and one OK button, owned by owner; waits
// until it is closed. With details, a task dialog shows them behind its
// expander ("Details"), in the same look; without, a plain message box.
void ShowBox(HWND owner, const std::wstring& title, const std::wstring& text, BoxIcon icon,
             const std::wstring& details);

// The one-line prompt: caption, prompt text above an edit field preset to
// preset (selected), at most maxLength characters, OK and Cancel. The text
// when left with OK; nothing when dismissed any other way.
std::optional<std::wstring> AskText(HWND owner, const std::wstring& caption,
                                    const std::wstring& prompt, const std::wstring& preset,
                                    int maxLength);

}  // namespace brindle::win32
