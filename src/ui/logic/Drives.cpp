/*
 * Finds the drive holding a folder by reducing both paths to one spelling and matching prefixes,
 * and orders the drives; an index found before sorting may no longer fit.
 */
#include "ui/logic/Drives.h"

#include <algorithm>

#include "archive/platform/FolderPaths.h"
#include "archive/platform/PathRules.h"

namespace brindle::ui::logic {

namespace {

// The path with "." parts, repeated separators and a trailing separator
// taken out, as the folder list compares folders.
std::string CleanPath(const std::string& path) {
  // "/a//./b/" comes out as "/a/b"; a ".." part is kept.
  std::string cleaned;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = NextSeparator(path, start);
    const std::string part = path.substr(start, end - start);
    if (start == 0) {
      cleaned = part;
    } else if (!part.empty() && part != ".") {
      cleaned = ChildFolder(cleaned, part);
    }
    // The first part of an absolute path is empty, so its separator is put back here; one such as
    // "C:" gets its separator too.
    if (start == 0 && end < path.size() && (part.empty() || part.back() == ':')) {
      cleaned += PathSeparator();
    }
    start = end + 1;
  }
  return cleaned;
}

}  // namespace

int DriveIndexForFolder(const std::vector<Drive>& drives, const std::string& folder) {
  const std::string inFolder = RootFolder(CleanPath(folder));
  int best = -1;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    const std::string root = RootFolder(CleanPath(drives[i].mountPoint));
    // Of equally long roots the earlier drive wins.
    if (inFolder.starts_with(root) && (best < 0 || root.size() > bestLength)) {
      best = static_cast<int>(i);
      bestLength = root.size();
    }
  }
  return best;
}

void SortDrives(std::vector<Drive>& drives) {
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
    // With "/" on both sides this falls through and gives false, as std::sort requires for equal
    // elements.
    if ((a.mountPoint == "/") != (b.mountPoint == "/")) return a.mountPoint == "/";
    return a.mountPoint < b.mountPoint;
  });
}

}  // namespace brindle::ui::logic
