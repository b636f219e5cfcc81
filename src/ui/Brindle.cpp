// The program `brindle`: sets up the application, creates its four windows,
// shows the main one and runs the event loop until the main window closes or
// "Exit" ends it. Its one option, --version, is answered before the
// application object exists, so it works where there is no display.

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "BrindleVersion.h"
#include "ui/MainFormUnit.h"
#include "ui/Startup.h"

int main(int argc, char* argv[]) {
  if (std::any_of(argv + 1, argv + argc,
                  [](const char* argument) { return std::string_view(argument) == "--version"; })) {
    std::printf("brindle %s\n", BrindleVersion);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  QApplication application(argc, argv);
  brindle::ui::SetUpApplication();
  brindle::ui::ApplicationWindows windows = brindle::ui::CreateWindows();
  windows.Form1->show();
  return QApplication::exec();
}
