#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace brindle {

// What a failure leaves the caller able to do. The text says what happened;
// the kind says what follows from it, so that a caller can tell damage in one
// entry from a medium that has stopped working without parsing texts.
enum class FailureKind {
  // The archive ends inside something that must be there (a field, a record,
  // an entry's data): the archive is cut short or an Offset points past it.
  // Other entries, elsewhere in the archive, may still be sound.
  EndOfArchive,
  // A compressed chunk that cannot be decoded: this entry is damaged.
  CorruptChunk,
  // The medium failed (a missing file, no access, a full disk, an I/O
  // error): retrying elsewhere or after fixing the cause may help.
  Io,
  // A name that would write outside the chosen folder: nothing was written
  // for it, and the entries before it stand.
  RefusedName,
  // The archive breaks a rule of the format or the index cannot serve the
  // request (a count out of range, too many directories, a directory whose
  // block a failed load did not record): load the archive again or give up.
  Format,
  // The request itself cannot be served as asked (a directory or entry that
  // the archive does not have, a folder that cannot be used): ask again.
  Request,
};

// Where in the archive a failure struck: the directory and, within it, the
// entry. The walk over a directory's records sets it on a failure that
// passes through it, so that each program can say where without following
// the entries itself.
struct FailurePlace {
  std::int64_t directory = 0;  // counting from 0, as the index has it
  std::string directoryName;   // as the archive stores it
  std::int32_t entry = 0;      // counting from 1; 0 when no entry was being read
  // The entry's FileName once the walk had read it: for a record that
  // failed before the walk handed it over, there is none.
  std::optional<std::string> entryName;
};

// Every failure that ends a command derives from Failure; its Text() is the
// text shown to the user and Kind() what the caller can do about it. The
// text is kept whole: a name in it may hold a zero byte, where what(), a C
// string, ends.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& text, FailureKind kind = FailureKind::Request)
      : std::runtime_error(text), text_(text), kind_(kind) {}

  // The whole text, zero bytes included.
  const std::string& Text() const { return text_; }
  FailureKind Kind() const { return kind_; }

  // Where the failure struck, when it struck inside the archive's walk.
  const std::optional<FailurePlace>& Place() const { return place_; }
  // Records place unless a place is recorded already: the innermost walk
  // knows best where the failure struck.
  void Locate(FailurePlace place) {
    if (!place_) place_ = std::move(place);
  }

 private:
  std::string text_;
  FailureKind kind_;
  std::optional<FailurePlace> place_;
};

// A failed operation on the archive or on an output file. A fixed-size read
// that met the end of the archive is of kind EndOfArchive, every other one
// of kind Io.
class IoFailure : public Failure {
 public:
  explicit IoFailure(const std::string& text, FailureKind kind = FailureKind::Io)
      : Failure(text, kind) {}

  // The failure for an error number of a failed system call.
  static IoFailure FromErrno(int errorNumber);
  // The failure for the code of a failed Windows call (GetLastError).
  static IoFailure FromWindowsError(unsigned long code);
  // A fixed-size read (a number, a name, a chunk header) that met the end.
  static IoFailure ReadBeyondEnd();
  // A write that wrote fewer bytes than asked.
  static IoFailure DiskFull();
};

// The text for an error number, as the user sees it.
std::string IoFailureText(int errorNumber);

// The text for a Windows error code: the same text as for the error number
// of the same condition on Linux, "I/O error n" with the Windows code for
// the rest.
std::string WindowsErrorText(unsigned long code);

// A count that no progress range can take: below 0 (a negative EntryCount,
// or a DirectoryCount whose doubling wraps below 0). The text is the one a
// progress gauge gives when it refuses such a range.
class RangeFailure : public Failure {
 public:
  RangeFailure();
};

// The directory index cannot serve a request: too many directories, or a
// directory that the index does not have or whose block position a failed
// load did not record.
class IndexFailure : public Failure {
 public:
  explicit IndexFailure(const std::string& text) : Failure(text, FailureKind::Format) {}
};

// A compressed chunk whose output would not fit its destination.
class CorruptChunkFailure : public Failure {
 public:
  CorruptChunkFailure() : Failure("Corrupt compressed chunk", FailureKind::CorruptChunk) {}
};

// An entry that cannot be written inside the chosen folder.
class RefusedNameFailure : public Failure {
 public:
  explicit RefusedNameFailure(const std::string& text) : Failure(text, FailureKind::RefusedName) {}
};

}  // namespace brindle
