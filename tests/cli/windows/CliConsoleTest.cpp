// brindle-cli.exe writing to a console window: whatever the console's code
// page, an archive's names show their Latin-1 reading and a typed path
// shows as typed, each part of a line by its own mapping.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ArchiveWriter.h"

namespace {

using brindle::testing::ArchiveWriter;
using brindle::testing::BytesOf;
using brindle::testing::TempDir;
using brindle::testing::TestEntry;

// A console for this process and a screen buffer of its own on it, wide
// enough that no line of the test wraps; the programs started write there.
class ConsoleScreen {
 public:
  ConsoleScreen() {
    // A console of its own: the one wine may give a program started from
    // a shell reads and writes the shell's bytes.
    FreeConsole();
    // Wine's console host may take a while to come up on a busy machine.
    for (int attempt = 0; attempt < 50 && !usable_; ++attempt) {
      if (attempt > 0) Sleep(200);
      if (!GetConsoleWindow() && !AllocConsole()) continue;
      SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
      buffer_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr);
      usable_ =
          buffer_ != INVALID_HANDLE_VALUE && SetConsoleScreenBufferSize(buffer_, {kWidth, 60});
      if (!usable_ && buffer_ != INVALID_HANDLE_VALUE) {
        CloseHandle(buffer_);
        buffer_ = INVALID_HANDLE_VALUE;
      }
    }
  }
  ~ConsoleScreen() {
    if (buffer_ != INVALID_HANDLE_VALUE) CloseHandle(buffer_);
  }
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;

  HANDLE Handle() const { return buffer_; }
  // False where no console can be made (wine's console needs a display).
  bool Usable() const { return usable_; }

  // The lines on the screen, without the spaces that fill them out.
  std::vector<std::wstring> Lines() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(buffer_, &info);
    std::vector<std::wstring> lines;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
      std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(buffer_, line.data(), info.dwSize.X, {0, row}, &read);
      line.resize(read);
      line.erase(line.find_last_not_of(L' ') + 1);
      lines.push_back(line);
    }
    return lines;
  }

  static constexpr SHORT kWidth = 400;

 private:
  HANDLE buffer_ = INVALID_HANDLE_VALUE;
  bool usable_ = false;
};

// Runs brindle-cli.exe with arguments, its standard output and error on
// screen; returns its exit status.
DWORD RunCli(const ConsoleScreen& screen, const std::vector<std::wstring>& arguments) {
  std::wstring command = L"\"" BRINDLE_CLI_EXE L"\"";
  for (const std::wstring& argument : arguments) command += L" \"" + argument + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdOutput = screen.Handle();
  startup.hStdError = screen.Handle();
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    ADD_FAILURE() << "cannot start brindle-cli.exe: error " << GetLastError();
    return 255;
  }
  WaitForSingleObject(process.hProcess, 60000);
  DWORD status = 255;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

bool Shows(const std::vector<std::wstring>& lines, const std::wstring& wanted) {
  for (const std::wstring& line : lines) {
    if (line == wanted) return true;
  }
  return false;
}

// A line whose first field (up to a tab, which a console may show as
// spaces) is field.
bool ShowsFirstField(const std::vector<std::wstring>& lines, const std::wstring& field) {
  for (const std::wstring& line : lines) {
    if (line.rfind(field, 0) == 0 && line.size() > field.size() &&
        (line[field.size()] == L'\t' || line[field.size()] == L' ')) {
      return true;
    }
  }
  return false;
}

std::string Narrow(const std::vector<std::wstring>& lines) {
  std::string text;
  for (const std::wstring& line : lines) {
    for (wchar_t c : line) text += c < 0x80 ? static_cast<char>(c) : '?';
    text += '\n';
  }
  return text;
}

TEST(Console, NamesAndTypedPathsShowAsTheCharactersTheyAre) {
  ConsoleScreen screen;
  if (!screen.Usable()) GTEST_SKIP() << "no console window here (wine makes one on a display)";

  // An archive in a folder whose name is Cyrillic, with a directory and an
  // entry named "café" in Latin-1 (the byte E9).
  TempDir work;
  const std::wstring folder = work.path().wstring() + L"\\\u0414\u0432\u0430";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring archive = folder + L"\\game.dat";
  ArchiveWriter writer;
  writer.Add({"caf\xe9", {TestEntry::Plain("caf\xe9", BytesOf("data"))}});
  brindle::testing::WriteFile(std::filesystem::path(archive), writer.Build());

  // Standard output: a name.
  EXPECT_EQ(RunCli(screen, {L"list", archive, L"0"}), 0u);
  // Standard error: a typed path, the directory's name from the archive
  // and a typed name above U+00FF, in one line.
  EXPECT_EQ(RunCli(screen, {L"extract", archive, L"0", L"\u0414\u0432\u0430.txt", L"-o",
                            folder + L"\\out"}),
            1u);
  // JSON is UTF-8, shown as its characters too.
  EXPECT_EQ(RunCli(screen, {L"dirs", archive, L"--json"}), 0u);

  const std::vector<std::wstring> lines = screen.Lines();
  EXPECT_TRUE(ShowsFirstField(lines, L"caf\u00e9")) << Narrow(lines);
  EXPECT_TRUE(Shows(lines, L"brindle-cli: " + archive +
                               L": directory 0 \"caf\u00e9\": no entry named "
                               L"\"\u0414\u0432\u0430.txt\" in this directory"))
      << Narrow(lines);
  EXPECT_TRUE(Shows(lines, L"      \"name\": \"caf\u00e9\",")) << Narrow(lines);
}

}  // namespace
