#pragma once

// The message boxes of the windows, and the application's error report.
//
// The window logic words every box itself (title, icon, text, details); a
// face only shows it. Texts are bytes: a failure's text and an entry's name
// are shown one character per byte (Latin-1), as the archive's names are.

#include <exception>
#include <string>

namespace brindle::ui::logic {

// The application title: the title of the error reports and of the
// application in the desktop's task bar.
inline constexpr char ApplicationTitle[] = "Dunmarrow 1 Brindle!";

enum class BoxIcon {
  Information,
  Error,  // the stop sign: failures and the error report
};

// A message box with one OK button. Details, when not empty, are what a
// person needs to understand a failure, shown behind the box's own button
// for them (or below the text where the toolkit has no such button).
struct Box {
  std::string title;
  BoxIcon icon = BoxIcon::Information;
  std::string text;
  std::string details;
  bool operator==(const Box&) const = default;
};

// What every window's face can do: show a box over its window, modally, and
// return once the box is closed.
class BoxFace {
 public:
  virtual ~BoxFace() = default;
  virtual void ShowBox(const Box& box) = 0;
};

// The boxes titled "Information" and "Error" that the commands show.
Box InformationBox(std::string text);
Box ErrorBox(std::string text, std::string details = {});

// The application's error report for a failure's message: titled with the
// application title, the stop sign, and the message with a full stop added
// unless it already ends in a character that sorts at or below '.'
// ("Read beyond end of file" becomes "Read beyond end of file.", "Done!"
// stays as it is).
std::string ErrorReportText(const std::string& message);
Box ErrorReport(const std::string& message);

// Runs an event handler's body; a failure it does not catch itself goes to
// the application's error report, shown over `over`. The handler ends there
// and the program goes on; nothing is rolled back. A toolkit cannot carry an
// exception through its event loop, so every handler the faces call runs
// its body through this.
template <typename Body>
void RunHandler(BoxFace& over, Body&& body) {
  try {
    body();
  } catch (const std::exception& failure) {
    over.ShowBox(ErrorReport(failure.what()));
  }
}

}  // namespace brindle::ui::logic
