#include "ui/logic/DroppedFiles.h"

#include <exception>

#include "archive/platform/RegularFile.h"

namespace brindle::ui::logic {

std::optional<std::string> WhyNoFile(const std::string& path) {
  try {
    // Opened without waiting: a pipe with no writer does not hold the
    // window.
    switch (brindle::OpenRegularFile(path, brindle::ReadingOrder::Sequential).kind) {
      case brindle::FileKind::Folder:
        return "is a folder, not a file";
      case brindle::FileKind::Other:
        return "is not a file but a pipe, a device or a socket";
      default:
        return std::nullopt;
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace brindle::ui::logic
