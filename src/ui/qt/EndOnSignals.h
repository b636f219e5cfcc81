#pragma once

// Ending the program the ordinary way when the system asks it to end (a
// logout's SIGTERM, a closed terminal's SIGHUP, Ctrl-C): through the event
// loop, so that the windows close and the private folder is removed. Killed
// outright, the program leaves its private folder, and the next start
// removes it.

#include <QObject>
#include <functional>

namespace brindle::ui {

// Calls end on the GUI thread each time such a request arrives. The watch
// lives as long as owner.
void EndOnSignals(QObject& owner, std::function<void()> end);

}  // namespace brindle::ui
