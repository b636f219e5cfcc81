#pragma once

// Folders by path, for the windows: what a folder holds, and making one.
// Paths and names are the program's bytes, as everywhere in the file layer;
// unlike HeldFolder, these follow links, as a person choosing a folder
// expects.

#include <string>
#include <vector>

namespace brindle {

// Every name in the folder at path but "." and "..", in byte order.
// Fails (IoFailure) when the folder cannot be read.
std::vector<std::string> NamesInFolder(const std::string& path);

// The names of the folders in the folder at path, a link to a folder
// counting as a folder, in byte order; "." and ".." are left out, names
// starting with a dot are not. Fails (IoFailure) when the folder cannot be
// read.
std::vector<std::string> SubfolderNames(const std::string& path);

// Makes the folder at path the process's current folder, which relative
// paths start from. Fails (IoFailure) when it cannot be entered.
void EnterFolder(const std::string& path);

// Who may use a new folder.
enum class FolderAccess {
  Everyone,   // as the user's defaults allow (0777 before the umask)
  OwnerOnly,  // this user alone (0700)
};

// The outcome of making a folder: made, or the system's error number for
// why not (errno; on Windows, GetLastError()).
struct FolderMade {
  int error = 0;
  bool Made() const { return error == 0; }
  // Something stands under the name already (a folder, or not).
  bool Exists() const;
  // A folder above it is missing.
  bool AboveMissing() const;
  // Throws the failure (IoFailure) for error, with the same text as every
  // other failure of the file layer; does nothing when the folder was made.
  void ThrowIfFailed() const;
};

// Makes exactly one folder at path; its parent must exist, and nothing may
// stand under its name.
FolderMade MakeFolder(const std::string& path, FolderAccess access);

// Makes the folder at path and every missing folder above it, as the user
// named it (FolderAccess::Everyone). A folder that exists already is no
// failure; anything else under one of the names is left for the open that
// follows to tell.
FolderMade MakeFolders(const std::string& path);

// The folder a path names a file in, and the file's name there, split at
// the last separator ('/', and on Windows also '\\' or the ':' of a drive).
// The folder is "." when the path has no separator; a separator at the end
// leaves the name empty. The path is the user's, as typed: a character above
// U+00FF in it (see WideNames.h) is kept as it is.
struct PathParts {
  std::string folder;
  std::string name;
};
PathParts SplitPath(const std::string& path);

// Makes a new folder for this user alone inside the folder parent, under a
// name of prefix and six characters that nobody else holds, and returns its
// path. Fails (IoFailure) when it cannot be made.
std::string MakePrivateFolder(const std::string& parent, const std::string& prefix);

}  // namespace brindle
