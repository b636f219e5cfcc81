#pragma once

// Text between the window logic and the Windows controls. The logic's texts
// and names are bytes: an entry's name shows one character per byte
// (Latin-1), and a path the user picked comes back as the bytes the core's
// platform room takes, which map to the same UTF-16 again (WideNames.h).

#include <string>

#include "archive/platform/WideNames.h"

namespace brindle::win32 {

inline std::wstring Wide(const std::string& bytes) {
  const std::u16string wide = WideFromBytes(bytes);
  return std::wstring(wide.begin(), wide.end());
}

inline std::string Bytes(const std::wstring& wide) {
  return BytesFromWide(std::u16string(wide.begin(), wide.end()));
}

}  // namespace brindle::win32
