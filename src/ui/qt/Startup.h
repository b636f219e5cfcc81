#pragma once

// Start-up: the application's title and look, and the four windows, created
// once in the order Form1, Form2, frmSelectFolder, frmAbout. Form1 comes first
// and is the main window; the other three are its children, so they live as
// long as it does and stay hidden until they are used.

#include <QFont>

#include <memory>

namespace brindle::ui {

class TForm1;
class TForm2;
class TfrmAbout;
class TfrmSelectFolder;

// The font of every window: "MS Sans Serif" at 11 pixels, with the same
// stand-ins wherever it is missing.
QFont WindowFont();

// Sets the application title, the desktop entry's name and the font and
// background of every window.
// Call once the QApplication exists.
void SetUpApplication();

struct ApplicationWindows {
  std::unique_ptr<TForm1> Form1;
  TForm2* Form2 = nullptr;
  TfrmSelectFolder* frmSelectFolder = nullptr;
  TfrmAbout* frmAbout = nullptr;
};

// Creates the four windows; none of them is shown yet.
ApplicationWindows CreateWindows();

}  // namespace brindle::ui
