#include "archive/platform/WideNames.h"

namespace brindle {

std::u16string WideFromBytes(const std::string& bytes) {
  std::u16string wide;
  wide.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0 && i + 2 < bytes.size()) {
      unsigned high = static_cast<unsigned char>(bytes[i + 1]);
      unsigned low = static_cast<unsigned char>(bytes[i + 2]);
      wide.push_back(static_cast<char16_t>(high << 8 | low));
      i += 2;
    } else {
      wide.push_back(static_cast<char16_t>(byte));
    }
  }
  return wide;
}

std::string BytesFromWide(const std::u16string& wide) {
  std::string bytes;
  bytes.reserve(wide.size());
  for (char16_t c : wide) {
    if (c > 0xFF) {
      bytes.push_back('\0');
      bytes.push_back(static_cast<char>(c >> 8));
      bytes.push_back(static_cast<char>(c & 0xFF));
    } else {
      bytes.push_back(static_cast<char>(c));
    }
  }
  return bytes;
}

}  // namespace brindle
