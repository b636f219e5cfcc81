// What UniqueDescriptor does the same way on every system; the closing
// itself is in posix/NativeFile.cpp or windows/NativeFile.cpp.

#include "archive/platform/NativeFile.h"

namespace brindle {

UniqueDescriptor& UniqueDescriptor::operator=(UniqueDescriptor&& other) noexcept {
  if (this != &other) {
    Reset();
    descriptor_ = other.Release();
  }
  return *this;
}

NativeFile UniqueDescriptor::Release() {
  NativeFile descriptor = descriptor_;
  descriptor_ = NoNativeFile;
  return descriptor;
}

}  // namespace brindle
