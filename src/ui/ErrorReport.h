#pragma once

// The application's error report, and the guard that every event handler runs
// its body through.
//
// Qt cannot carry an exception through its event loop, so no failure may
// leave a slot. RunHandler catches what the body did not catch itself and
// shows it in a message box with the stop icon, titled with the application
// title (the application name, set at start-up). The handler ends there and
// the program goes on; nothing is rolled back.

#include <QString>
#include <exception>

#include "ui/DialogSeam.h"

class QWidget;

namespace brindle::ui {

struct ErrorReport {
  // The report's text for a failure's message: the message with a full stop
  // added, unless it already ends in a character that sorts at or below '.'
  // ("Read beyond end of file" becomes "Read beyond end of file.", "Done!"
  // stays as it is).
  static QString Text(const QString& message);

  // Shows the report for a failure's message.
  static void Show(DialogSeam& dialogs, QWidget* parent, const QString& message);
};

// Runs an event handler's body; a failure it does not catch itself goes to
// the application's error report, shown through `dialogs` over `parent`.
template <typename Body>
void RunHandler(DialogSeam& dialogs, QWidget* parent, Body&& body) {
  try {
    body();
  } catch (const std::exception& failure) {
    // brindle::Failure and everything else from the standard library; the
    // texts are bytes, shown one character per byte like the archive's names.
    ErrorReport::Show(dialogs, parent, QString::fromLatin1(failure.what()));
  }
}

}  // namespace brindle::ui
