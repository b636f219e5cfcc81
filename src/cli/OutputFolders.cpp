/*
 * Makes the folders an extraction writes into and refuses names and links that would lead a write
 * out of them. SubfolderParts splits a directory name and checks every part before it returns, so
 * a bad name is refused before MakeSubfolders has anything to create. MakeSubfolders checks
 * lengths and what stands on disk, but not the names themselves, so its parts must have been
 * checked already. Refusals are RefusedNameFailure, trouble with the folder the user named is
 * CommandFailure, and other system errors are IoFailure.
 */
#include "cli/OutputFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "archive/Batch.h"
#include "archive/Failures.h"
#include "cli/ArchiveSession.h"

namespace brindle::cli {
namespace {

std::string Joined(const std::string& folder, const std::string& part) {
  // "/" and "a" give "/a", not "//a"; "out" and "a" give "out/a".
  if (!folder.empty() && folder.back() == '/') return folder + part;
  return folder + "/" + part;
}

}  // namespace

void MakeOutputFolder(const std::string& folder) {
  if (folder.empty()) throw CommandFailure("the output folder must not be empty");
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw CommandFailure("cannot use the output folder \"" + folder +
                         "\": " + IoFailureText(error.value()));
  }
  // This test follows links, so a symbolic link to a folder is accepted as the output folder
  // itself; only what lies below it is held to the stricter rule.
  if (!std::filesystem::is_directory(folder, error)) {
    throw CommandFailure("cannot use the output folder \"" + folder + "\": it is not a folder");
  }
}

std::vector<std::string> FolderParts(const std::string& shownName) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    std::string::size_type separator = shownName.find('\\', start);
    // At the last part separator is npos, and the count is then at least what is left, so substr
    // takes the rest. "a\b" gives "a" and "b", "a\" gives "a" and an empty part, and an empty name
    // gives one empty part.
    parts.push_back(shownName.substr(start, separator - start));
    if (separator == std::string::npos) break;
    start = separator + 1;
  }
  return parts;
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

std::string MakeSubfolders(const std::string& folder, const std::vector<std::string>& parts) {
  std::string path = folder;
  for (const std::string& part : parts) {
    path = Joined(path, part);
    // The folder must leave room for '/' and a name of at least one byte.
    if (path.size() + 2 > MaxOutputPathLength) {
      throw RefusedNameFailure("Output folder too long (" + std::to_string(path.size()) +
                               " bytes, files in it would pass " +
                               std::to_string(MaxOutputPathLength) + "): " + path);
    }
    // Creating first and asking afterwards leaves no gap in which another program could make the
    // folder and cause a false failure.
    if (::mkdir(path.c_str(), 0777) == 0) continue;
    int error = errno;
    if (error != EEXIST) throw IoFailure::FromErrno(error);
    struct stat status;
    // lstat describes the link itself; stat would describe its target, and a link to a folder
    // would pass as a real one.
    if (::lstat(path.c_str(), &status) != 0) throw IoFailure::FromErrno(errno);
    if (S_ISLNK(status.st_mode)) {
      throw RefusedNameFailure("Refused to follow the symbolic link " + path +
                               ": it could lead out of the output folder");
    }
    if (!S_ISDIR(status.st_mode)) {
      throw RefusedNameFailure("Cannot make the folder " + path + ": a file of that name exists");
    }
  }
  return path;
}

void RefuseSymbolicLink(const std::string& path) {
  struct stat status;
  // A path that does not exist yet passes, while a link is refused even when its target is
  // missing.
  if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    throw RefusedNameFailure("Refused to write through the symbolic link " + path +
                             ": it could lead out of the output folder");
  }
}

}  // namespace brindle::cli
