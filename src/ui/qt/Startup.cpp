#include "ui/qt/Startup.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "ui/logic/BoxFace.h"
#include "ui/qt/MainFormUnit.h"
#include "ui/qt/ProgressUnit.h"
#include "ui/qt/SelectFolderUnit.h"
#include "ui/qt/untAbout.h"

namespace brindle::ui {

QFont WindowFont() {
  // Sizes and places are pixels for this font. Where the family is missing,
  // Liberation Sans (Arial's widths) stands in, being close to its widths;
  // failing that, the system's sans-serif.
  QFont font(QStringList{"MS Sans Serif", "Liberation Sans", "Arial"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

void SetUpApplication() {
  // The title goes into the application name, not the display name: Qt
  // appends a display name to every window caption on X11, and the captions
  // must stay exactly as they are.
  QCoreApplication::setApplicationName(logic::ApplicationTitle);
  // The desktop entry the program is installed with: Wayland compositors and
  // task bars find its icon and name through it.
  QGuiApplication::setDesktopFileName("example.brindle.Brindle");

  QApplication::setFont(WindowFont());

  // Every window has the button face as its background.
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  QApplication::setPalette(palette);
}

ApplicationWindows CreateWindows() {
  ApplicationWindows windows;
  windows.Form1 = std::make_unique<TForm1>();
  windows.Form2 = new TForm2(windows.Form1.get());
  windows.frmSelectFolder = new TfrmSelectFolder(windows.Form1.get());
  windows.frmAbout = new TfrmAbout(windows.Form1.get());
  windows.Form1->AttachWindows(windows.Form2, windows.frmSelectFolder, windows.frmAbout);
  return windows;
}

}  // namespace brindle::ui
