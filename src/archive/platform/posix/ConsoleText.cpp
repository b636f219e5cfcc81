#include "archive/platform/ConsoleText.h"

namespace brindle {

// A terminal here reads bytes: the command line writes them itself.
bool IsConsoleWindow(int) {
  return false;
}

bool WriteToConsole(int, const std::u16string&) {
  return false;
}

}  // namespace brindle
