#pragma once

// The one way a name from outside becomes an entry's name. An entry's name
// is bytes, one per character, read as Latin-1 (byte n is U+00nn). A name
// typed in a window or read from the file system is characters: each
// character up to U+00FF becomes its byte, and a name with a character
// above it has no form in an archive and is refused, with the reason.
//
// The file system hands names over as bytes: on Linux in UTF-8, on Windows
// as BytesFromWide makes them of the UTF-16 name (WideNames.h). On Linux a
// name that is not valid UTF-8 is taken as its bytes: it is what extract
// writes for an entry whose name is not UTF-8 (its raw bytes), so a folder
// that extract wrote gives its entries' names back.

#include <string>

#include "archive/Failures.h"

namespace brindle {

// A name that holds a character an entry's name cannot hold. Its text is
// the reason, without the name.
class UnmappableNameFailure : public Failure {
 public:
  UnmappableNameFailure()
      : Failure("holds a character that is not Latin-1, which an archive's names cannot hold",
                FailureKind::RefusedName) {}
};

// The entry's name for text as BytesFromWide writes it (a typed name, or a
// file's name on Windows): the bytes themselves, refused when they hold a
// character above U+00FF (a zero byte and its two bytes).
std::string EntryNameFromTyped(const std::string& typed);

// The entry's name for the name of a file or folder as this system's calls
// hand it over: on Linux a valid UTF-8 name as its characters (refused with
// a character above U+00FF), any other name as its bytes; on Windows as
// EntryNameFromTyped.
std::string EntryNameFromFileName(const std::string& fileName);

}  // namespace brindle
