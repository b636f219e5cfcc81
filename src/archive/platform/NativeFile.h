#pragma once

// The one owner of whatever the system has open for this program: a file, a
// folder, a search. Every open thing of the file layer is held by a
// UniqueDescriptor from the call that opened it until it is closed, so that
// no failure on the way can leak it and nothing closes it twice.

#include <cstdint>

#include "archive/ByteSource.h"

namespace brindle {

// An open file or folder of the system: a file descriptor, or on Windows a
// HANDLE (held as an integer, INVALID_HANDLE_VALUE being -1 there too).
#ifdef _WIN32
using NativeFile = std::intptr_t;
#else
using NativeFile = int;
#endif
inline constexpr NativeFile NoNativeFile = -1;

// The identity of the file open on descriptor.
FileIdentity IdentityOf(NativeFile descriptor);

// An open descriptor, closed by the destructor.
class UniqueDescriptor {
 public:
  UniqueDescriptor() = default;
  explicit UniqueDescriptor(NativeFile descriptor) : descriptor_(descriptor) {}
  ~UniqueDescriptor() { Reset(); }
  UniqueDescriptor(UniqueDescriptor&& other) noexcept : descriptor_(other.Release()) {}
  UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept;
  UniqueDescriptor(const UniqueDescriptor&) = delete;
  UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;

  NativeFile Get() const { return descriptor_; }
  bool Valid() const { return descriptor_ != NoNativeFile; }
  NativeFile Release();
  // Closes the descriptor, if any, and forgets what closing it said.
  void Reset();
  // Closes the descriptor, if any, and reports a failure to do so: a write
  // error the system could only tell at the close (NFS, a full quota) is
  // reported here. The descriptor is gone either way.
  void Close();

 private:
  NativeFile descriptor_ = NoNativeFile;
};

}  // namespace brindle
