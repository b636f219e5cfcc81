#include "cli/CommandLine.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/platform/WideNames.h"

// On Windows the arguments arrive as UTF-16; each character comes back as
// the byte with its code (Latin-1), the mapping under which names reach
// Windows, so that a name given on the command line matches the entry of
// the same name. Standard output and error carry bytes: in text mode the C
// runtime would turn every "\n" into "\r\n", also inside an entry's data.
int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    std::wstring wide(argv[i]);
    arguments.push_back(brindle::BytesFromWide(std::u16string(wide.begin(), wide.end())));
  }
  return brindle::cli::Main(arguments);
}
#else
int main(int argc, char** argv) {
  return brindle::cli::Main(argc, argv);
}
#endif
