// Names from the file system and from a prompt as an entry's bytes.

#include "archive/platform/EntryNames.h"

#include <gtest/gtest.h>

#include <string>

#include "archive/platform/WideNames.h"
#include "support/Platform.h"

namespace brindle {
namespace {

// On Linux a file's name is UTF-8, or any bytes: a UTF-8 name becomes its
// Latin-1 bytes, and any other name (as extract writes an entry's raw bytes)
// stays what it is.
TEST(FileNamesAsEntryNames, Utf8BecomesLatin1AndOtherBytesStay) {
  if (testing::OnWindows) GTEST_SKIP() << "Windows hands names over as UTF-16";
  const struct {
    std::string file;
    std::string entry;
  } cases[] = {
      {"README.TXT", "README.TXT"},
      {"caf\xC3\xA9.txt", "caf\xE9.txt"},  // é in UTF-8
      {"\xC3\xBF", "\xFF"},                // U+00FF, the last that maps
      {"caf\xE9.txt", "caf\xE9.txt"},      // not UTF-8: its bytes
      {"\xC0\xA9", "\xC0\xA9"},            // an overlong form is no UTF-8
      {"\xC3", "\xC3"},                    // cut short
      {"\xED\xA0\x80", "\xED\xA0\x80"},    // a surrogate is no UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(EntryNameFromFileName(c.file), c.entry) << c.file;
  for (const std::string refused :
       {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "\xC4\x80", "\xF0\x9F\x98\x80"}) {
    EXPECT_THROW(EntryNameFromFileName(refused), UnmappableNameFailure) << refused;
  }
}

// A typed name (and on Windows a file's name) comes through BytesFromWide:
// a character above U+00FF is refused, with the reason.
TEST(FileNamesAsEntryNames, TypedCharactersAboveLatin1AreRefused) {
  EXPECT_EQ(EntryNameFromTyped(BytesFromWide(u"caf\u00e9")), "caf\xE9");
  try {
    EntryNameFromTyped(BytesFromWide(u"\u65e5\u672c"));
    ADD_FAILURE() << "accepted";
  } catch (const UnmappableNameFailure& failure) {
    EXPECT_EQ(failure.Text(),
              "holds a character that is not Latin-1, which an archive's names cannot hold");
    EXPECT_EQ(failure.Kind(), FailureKind::RefusedName);
  }
  if (testing::OnWindows) {
    EXPECT_THROW(EntryNameFromFileName(BytesFromWide(u"\u65e5.txt")), UnmappableNameFailure);
    // Latin-1 characters are the bytes, even where they would read as UTF-8.
    EXPECT_EQ(EntryNameFromFileName("\xC3\xA9"), "\xC3\xA9");
  }
}

}  // namespace
}  // namespace brindle
