#pragma once

// What a dropped or picked path is when it is no regular file: the windows
// say so in place of the failure that reading it as a file would give
// ("File access denied" for a folder, "cannot be read as an archive" for a
// pipe).

#include <optional>
#include <string>

namespace brindle::ui::logic {

// "is a folder, not a file" and the like, for a path that stands for a
// folder, a pipe, a device or a socket; nothing for a regular file, and for
// a path that does not open (its own failure says why).
std::optional<std::string> WhyNoFile(const std::string& path);

}  // namespace brindle::ui::logic
