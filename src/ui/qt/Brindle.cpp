// The program `brindle`: sets up the application, creates its four windows,
// shows the main one and runs the event loop until the main window closes or
// "Exit" ends it. Its option --version is answered before the application
// object exists, so it works where there is no display. One other argument
// names an archive, loaded at start as if "Load DAT" had chosen it: a file
// manager's "Open with" starts the program so.

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "BrindleVersion.h"
#include "ui/logic/PrivateFolder.h"
#include "ui/qt/EndOnSignals.h"
#include "ui/qt/MainFormUnit.h"
#include "ui/qt/Startup.h"

int main(int argc, char* argv[]) {
  if (std::any_of(argv + 1, argv + argc,
                  [](const char* argument) { return std::string_view(argument) == "--version"; })) {
    std::printf("brindle %s\n", BrindleVersion);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  QApplication application(argc, argv);
  // Qt has taken its own options (-platform and the like) out by now.
  const QStringList arguments = QApplication::arguments().mid(1);
  if (arguments.size() > 1) {
    std::fprintf(stderr, "usage: brindle [ARCHIVE]\n       brindle --version\n");
    return 2;
  }
  brindle::ui::SetUpApplication();
  // What earlier runs could not remove (killed, crashed) goes now; a
  // request to end from outside ends this one the ordinary way.
  brindle::ui::logic::RemoveAbandonedPrivateFolders();
  brindle::ui::EndOnSignals(application, [] { QApplication::exit(0); });
  brindle::ui::ApplicationWindows windows = brindle::ui::CreateWindows();
  windows.Form1->show();
  if (!arguments.isEmpty()) {
    // Once the event loop runs, so that the main window is up under the
    // progress window and a failure's report.
    QTimer::singleShot(0, windows.Form1.get(), [&windows, path = arguments.first()] {
      windows.Form1->LoadArchiveFile(path);
    });
  }
  return QApplication::exec();
}
