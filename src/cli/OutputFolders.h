#pragma once

// Keeping extract's writes inside the output folder. Entry names are checked
// by the batch's own rule (IsSafeFileName); directory names, which extract
// --all turns into subfolders, are split at '\' and each part is checked by
// the same rule, so no name can climb out with "..", start at the root, or
// name a drive. What already exists inside the folder is not trusted either:
// a symbolic link in place of a subfolder or of an output file would carry
// the write to wherever it points, so it is refused.

#include <string>
#include <vector>

namespace brindle::cli {

// Makes folder, and any folders above it that are missing, as the user
// named it. Fails when folder exists as something other than a folder.
void MakeOutputFolder(const std::string& folder);

// The folder parts of a directory's name as the tree shows it: the name
// split at every '\', each part as it stands (possibly empty).
std::vector<std::string> FolderParts(const std::string& shownName);

// The subfolder parts of a directory's name as the tree shows it: its
// FolderParts, each checked. Throws RefusedNameFailure when a part is empty, "." or
// "..", or holds '/', ':' or a zero byte.
std::vector<std::string> SubfolderParts(const std::string& shownName);

// Creates folder/part1/part2/... one level at a time, keeping the folders
// that exist already, and returns the path. A part that exists as anything
// but a real folder (a symbolic link above all) is refused, as is a path
// that leaves no room for a file name within the output path limit.
std::string MakeSubfolders(const std::string& folder, const std::vector<std::string>& parts);

// Refuses an output path that exists as a symbolic link.
void RefuseSymbolicLink(const std::string& path);

}  // namespace brindle::cli
