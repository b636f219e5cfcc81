// The program `brindle`: sets up the application, creates its four windows,
// shows the main one and runs the event loop until the main window closes or
// "Exit" ends it. It takes no command line of its own.

#include <QApplication>

#include "MainFormUnit.h"
#include "Startup.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  SetUpApplication();
  ApplicationWindows windows = CreateWindows();
  windows.Form1->show();
  return QApplication::exec();
}
