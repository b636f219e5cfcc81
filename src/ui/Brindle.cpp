// The program `brindle`: sets up the application, creates its four windows,
// shows the main one and runs the event loop until the main window closes or
// "Exit" ends it. It takes no command line of its own.

#include <QApplication>

#include "ui/MainFormUnit.h"
#include "ui/Startup.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  brindle::ui::SetUpApplication();
  brindle::ui::ApplicationWindows windows = brindle::ui::CreateWindows();
  windows.Form1->show();
  return QApplication::exec();
}
