/*
 * Identifies open files and closes owned handles; Reset ignores a failed close, while Close throws
 * on it.
 */
#include "archive/platform/NativeFile.h"

#include <windows.h>

#include "archive/platform/windows/WindowsFiles.h"

namespace brindle {

FileIdentity IdentityOf(NativeFile descriptor) {
  return windows::InfoOf(windows::AsHandle(descriptor)).identity;
}

void UniqueDescriptor::Reset() {
  if (Valid()) ::CloseHandle(windows::AsHandle(descriptor_));
  descriptor_ = NoNativeFile;
}

void UniqueDescriptor::Close() {
  if (!Valid()) return;
  // Release gives the handle up first, so a failed close is not repeated.
  if (!::CloseHandle(windows::AsHandle(Release()))) windows::ThrowLastError();
}

}  // namespace brindle
