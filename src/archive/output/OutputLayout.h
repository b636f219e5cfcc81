#pragma once

// Keeping the extraction's writes inside the output folder. Entry names are
// checked by the batch's own rule (IsSafeFileName); directory names, which the
// extraction of a whole archive turns into subfolders, are split at '\' and each part is checked by
// the same rule, so no name can climb out with "..", start at the root, or
// name a drive. What already exists inside the folder is not trusted either:
// the output folder is opened once and every subfolder below it is opened
// relative to its parent's descriptor without following links, so a link
// standing in place of a subfolder, or swapped in during the run, is
// refused, never followed.

#include <string>
#include <vector>

#include "archive/format/DirectoryNames.h"
#include "archive/platform/HeldFolder.h"

namespace brindle {

// Makes folder, and any folders above it that are missing, as the user
// named it, and opens it. Fails with "Not a folder" when folder exists as
// something other than a folder.
HeldFolder MakeOutputFolder(const std::string& folder);

// The subfolder parts of a directory's name as the tree shows it: its
// FolderParts, each checked. Throws RefusedNameFailure when a part is empty, "." or
// "..", or holds '/', ':' or a zero byte.
std::vector<std::string> SubfolderParts(const std::string& shownName);

// Opens top/part1/part2/..., creating the parts that are missing. A part
// that exists as anything but a real folder (a symbolic link above all) is
// refused, as is a path that leaves no room for a file name within the
// output path limit.
HeldFolder OpenSubfolders(const HeldFolder& top, const std::vector<std::string>& parts);

}  // namespace brindle
