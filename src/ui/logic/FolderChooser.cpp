#include "ui/logic/FolderChooser.h"

#include <algorithm>

#include "archive/Failures.h"
#include "archive/platform/FolderPaths.h"
#include "archive/platform/Folders.h"
#include "archive/platform/PathRules.h"
#include "ui/logic/Drives.h"

namespace brindle::ui::logic {

namespace {

// The folders inside `folder`, by their names' bytes: hidden ones (a name
// starting with ".") left out, as a file manager does. A link to a folder
// counts as a folder. A folder that cannot be read shows none.
std::vector<std::string> FoldersInside(const std::string& folder) {
  std::vector<std::string> names;
  try {
    names = brindle::SubfolderNames(folder);
  } catch (const brindle::IoFailure&) {
    return {};
  }
  std::erase_if(names, [](const std::string& name) { return name.front() == '.'; });
  return names;
}

// Creates exactly one folder; its parent must exist. Names that would leave
// the current folder or name something else are refused.
bool CreateOneFolder(const std::string& parent, const std::string& name) {
  if (parent.empty() || name.empty() || name == "." || name == ".." ||
      HasSeparatorOrStrayZero(name)) {
    return false;
  }
  return brindle::MakeFolder(ChildFolder(parent, name), brindle::FolderAccess::Everyone).Made();
}

}  // namespace

FolderChooser::FolderChooser(FolderChooserFace& face) : face_(face) {}

void FolderChooser::Start() {
  drives_ = face_.Drives();
  face_.ShowDrives(drives_);
  StartAtCurrentFolder();
}

void FolderChooser::StartAtCurrentFolder() {
  const std::string current = ProcessCurrentFolder();
  try {
    OpenFolder(current);
  } catch (const brindle::Failure&) {
    // The current folder was removed under the process: start at the root.
    const int index = DriveIndexForFolder(drives_, current);
    try {
      OpenPath(MountPointOf(index), RootFolder(MountPointOf(index)));
    } catch (const brindle::Failure&) {
    }
  }
}

void FolderChooser::OpenFolder(const std::string& folder) {
  const int index = DriveIndexForFolder(drives_, folder);
  face_.ShowDrive(index);
  OpenPath(MountPointOf(index), folder);
}

int FolderChooser::ShownDriveIndex() const {
  for (std::size_t index = 0; index < drives_.size(); ++index) {
    if (RootFolder(drives_[index].mountPoint) == root_) return static_cast<int>(index);
  }
  return DriveIndexForFolder(drives_, path_);
}

std::string FolderChooser::MountPointOf(int drive) const {
  if (drive < 0 || static_cast<std::size_t>(drive) >= drives_.size()) return "/";
  return drives_[static_cast<std::size_t>(drive)].mountPoint;
}

void FolderChooser::ReadCurrentFolderAgain() {
  // Folders may have been made or removed since the chooser last closed: it
  // opens where the user left it, with the list as the folder is now.
  try {
    OpenPath(root_, path_);
  } catch (const brindle::Failure&) {
    // The folder is gone: start again from the process's current folder.
    StartAtCurrentFolder();
  }
}

std::string FolderChooser::Choose() {
  chosenFolder_.clear();
  ReadCurrentFolderAgain();
  face_.RunModal();
  return chosenFolder_;
}

void FolderChooser::OpenPath(const std::string& mountPoint, const std::string& folder) {
  const std::string root = RootFolder(mountPoint);
  std::string target = folder;
  if (target + PathSeparator() == root) target = root;

  brindle::EnterFolder(target);
  root_ = root;
  path_ = target;
  lastFolderOnDrive_[root_] = path_;
  Fill();
}

void FolderChooser::Fill() {
  items_.clear();
  // The path: the root, then one item per folder down to the current one. A
  // folder outside the drive's root (the drive changed under it) shows its
  // whole path as one item.
  items_.push_back({root_, root_, 0, true});
  int level = 0;
  if (path_ != root_ && path_.starts_with(root_)) {
    std::string walked = root_;
    std::size_t start = root_.size();
    while (start < path_.size()) {
      const std::size_t end = NextSeparator(path_, start);
      const std::string name = path_.substr(start, end - start);
      if (!name.empty()) {
        walked = ChildFolder(walked, name);
        items_.push_back({walked, name, ++level, true});
      }
      start = end + 1;
    }
  } else if (path_ != root_) {
    items_.push_back({path_, path_, ++level, true});
  }
  pathLength_ = static_cast<int>(items_.size());

  std::vector<std::string> inside = FoldersInside(path_);
  face_.SortFolderNames(inside);
  for (const std::string& name : inside) {
    items_.push_back({ChildFolder(path_, name), name, level + 1, false});
  }
  face_.ShowFolders(items_, CurrentFolderRow());
}

void FolderChooser::ChangeDrive(int index) {
  RunHandler(face_, [this, index] {
    if (index < 0 || static_cast<std::size_t>(index) >= drives_.size()) return;
    const Drive& drive = drives_[static_cast<std::size_t>(index)];
    const std::string root = RootFolder(drive.mountPoint);
    const auto last = lastFolderOnDrive_.find(root);
    try {
      OpenPath(root, last != lastFolderOnDrive_.end() ? last->second : root);
    } catch (const brindle::Failure& failure) {
      // The list stays where it was, and so does the selector: back on the
      // drive the list is on, so that what is shown is what "Select" takes.
      face_.ShowBox(ErrorBox(std::string("An error has raised! \n") + DriveText(drive) + ": " +
                             failure.what()));
      face_.ShowDrive(ShownDriveIndex());
    }
  });
}

void FolderChooser::EnterFolder(int row) {
  RunHandler(face_, [this, row] {
    if (row < 0 || static_cast<std::size_t>(row) >= items_.size()) return;
    OpenPath(root_, items_[static_cast<std::size_t>(row)].folder);
  });
}

void FolderChooser::CreateFolder() {
  RunHandler(face_, [this] {
    const std::string folder = path_;
    const std::string name = face_.AskFolderName().value_or(kNewFolderPreset);
    if (!CreateOneFolder(folder, name)) {
      face_.ShowBox(ErrorBox("Could not create folder!"));
      return;
    }
    // The new folder shows in the list even when moving into it fails.
    Fill();
    OpenPath(root_, ChildFolder(folder, name));
  });
}

void FolderChooser::SelectFolder() {
  chosenFolder_ = path_;
  face_.EndModal(true);
}

void FolderChooser::Cancel() {
  chosenFolder_.clear();
  face_.EndModal(false);
}

std::string DriveText(const Drive& drive) {
  if (drive.label.empty()) return drive.mountPoint;
  return drive.mountPoint + " [" + drive.label + "]";
}

}  // namespace brindle::ui::logic
