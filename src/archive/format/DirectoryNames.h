#pragma once

// Directory names as a person sees them: lower-cased for the tree, and split
// at each '\\' into the folder levels that the extraction of a whole archive, the mounted tree and
// a repack's folder use.

#include <string>
#include <vector>

namespace brindle {

// Directory names are shown with A to Z mapped onto a to z, other bytes kept.
std::string LowerCaseName(std::string name);

// The folder parts of a directory's name as the tree shows it: the name
// split at every '\\', each part as it stands (possibly empty).
std::vector<std::string> FolderParts(const std::string& shownName);

}  // namespace brindle
