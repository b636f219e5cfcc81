#pragma once

// Enter on a focused button presses it, as Space does. Qt leaves Enter to a
// dialog's default button, and the windows here have none (the main window
// is no dialog; the folder chooser has no default on purpose).

class QAbstractButton;

namespace brindle::ui {

void PressOnEnter(QAbstractButton& button);

}  // namespace brindle::ui
