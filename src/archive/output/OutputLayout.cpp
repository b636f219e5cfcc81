#include "archive/output/OutputLayout.h"

#include "archive/Failures.h"
#include "archive/output/DirectoryExtraction.h"
#include "archive/platform/Folders.h"

namespace brindle {

HeldFolder MakeOutputFolder(const std::string& folder) {
  if (folder.empty()) throw Failure("the output folder must not be empty");
  // Made through the file layer, as the user named it: on Windows the path
  // stays UTF-16 whatever characters it holds.
  const FolderMade made = MakeFolders(folder);
  try {
    // A folder that could not be made, or a file in the place of one, is
    // told by the open, plainly, unless the making said more.
    return HeldFolder::Open(folder);
  } catch (const Failure& failure) {
    std::string text = failure.Text();
    if (!made.Made() && text != "Not a folder") {
      try {
        made.ThrowIfFailed();
      } catch (const IoFailure& why) {
        text = why.Text();
      }
    }
    throw Failure("cannot use the output folder \"" + folder + "\": " + text);
  }
}

std::vector<std::string> SubfolderParts(const std::string& shownName) {
  std::vector<std::string> parts = FolderParts(shownName);
  for (const std::string& part : parts) {
    if (!IsSafeFileName(part)) {
      throw RefusedNameFailure("Refused directory name \"" + shownName + "\": its part \"" + part +
                               "\" would not be a folder inside the output folder");
    }
  }
  return parts;
}

HeldFolder OpenSubfolders(const HeldFolder& top, const std::vector<std::string>& parts) {
  HeldFolder folder = top.Duplicate();
  for (const std::string& part : parts) {
    const std::string path = BuildOutputPath(folder.Path(), part);
    // The folder must leave room for '/' and a name of at least one byte.
    if (path.size() + 2 > MaxOutputPathLength) {
      throw RefusedNameFailure("Output folder too long (" + std::to_string(path.size()) +
                               " bytes, files in it would pass " +
                               std::to_string(MaxOutputPathLength) + "): " + path);
    }
    folder = folder.Subfolder(part, true);
  }
  return folder;
}

}  // namespace brindle
