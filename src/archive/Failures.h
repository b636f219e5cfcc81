#pragma once

#include <stdexcept>
#include <string>

namespace brindle {

// Every failure that ends a command derives from Failure; its what() is the
// text shown to the user.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed operation on the archive or on an output file.
class IoFailure : public Failure {
 public:
  using Failure::Failure;

  // The failure for an error number of a failed system call.
  static IoFailure FromErrno(int errorNumber);
  // A fixed-size read (a number, a name, a chunk header) that met the end.
  static IoFailure ReadBeyondEnd();
  // A write that wrote fewer bytes than asked.
  static IoFailure DiskFull();
};

// The text for an error number, as the user sees it.
std::string IoFailureText(int errorNumber);

// A progress display refused a maximum below 0.
class RangeFailure : public Failure {
 public:
  RangeFailure();
};

// The directory index cannot serve a request: too many directories, or a
// directory whose block position a failed load did not record.
class IndexFailure : public Failure {
 public:
  using Failure::Failure;
};

// A compressed chunk whose output would not fit its destination.
class CorruptChunkFailure : public Failure {
 public:
  CorruptChunkFailure() : Failure("Corrupt compressed chunk") {}
};

}  // namespace brindle
