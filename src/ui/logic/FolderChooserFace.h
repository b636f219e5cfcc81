#pragma once

// What the folder chooser frmSelectFolder must do for its logic
// (FolderChooser): offer the machine's drives, show the drive selector and
// the folder list as the logic fills them, ask for a new folder's name, and
// run itself modally. The face forwards a change of the drive selector
// (ChangeDrive with the new index), a double click or Enter on an item of
// the folder list (EnterFolder with its row) and its three buttons ("New
// Folder" to CreateFolder, "Select" to SelectFolder, "Cancel" to Cancel).
// Its title-bar close box ends the modal run with nothing chosen and calls
// no handler. What the selector shows for a drive is DriveText's.
//
// Paths and names are bytes, as the core's platform room takes them: on
// Linux the file system's bytes, on Windows the names' UTF-16 mapped as
// WideNames.h says. Each face turns them into text for the screen.

#include <optional>
#include <string>
#include <vector>

#include "archive/platform/Drives.h"
#include "ui/logic/BoxFace.h"

namespace brindle::ui::logic {

using brindle::DriveKind;

struct Drive {
  std::string mountPoint;  // as the system reports it: "/", "/media/usb", "C:\"
  std::string label;       // the volume label (UTF-8 text), or empty
  DriveKind kind = DriveKind::Fixed;
  bool operator==(const Drive&) const = default;
};

// One item of the folder list: the current folder's path from the drive's
// root down (each one level deeper), then the folders inside it (one level
// deeper again).
struct FolderItem {
  std::string folder;  // the folder it stands for (its whole path)
  // What the item shows, as bytes: the root folder's path for the first
  // item, else the folder's own name (or, for a current folder outside the
  // drive's root, its whole path).
  std::string name;
  int level = 0;        // indentation steps
  bool onPath = false;  // an open-folder icon (the path) or a closed one
  bool operator==(const FolderItem&) const = default;
};

class FolderChooserFace : public BoxFace {
 public:
  // The machine's drives in the order the selector shows them.
  virtual std::vector<Drive> Drives() = 0;
  // Fills the drive selector; no change is forwarded for it.
  virtual void ShowDrives(const std::vector<Drive>& drives) = 0;
  // Selects the drive at index (-1: none) without forwarding a change.
  virtual void ShowDrive(int index) = 0;

  // Fills the folder list and highlights the item in currentRow.
  virtual void ShowFolders(const std::vector<FolderItem>& items, int currentRow) = 0;
  // Orders folder names as the list shows them: by their shown text,
  // regardless of case, then by their bytes.
  virtual void SortFolderNames(std::vector<std::string>& names) const = 0;

  // The "Create New Folder" prompt ("Select folder's name", preset
  // kNewFolderPreset, at most 255 characters): the name typed, as a path's
  // bytes, when left with OK; nothing when dismissed any other way.
  virtual std::optional<std::string> AskFolderName() = 0;

  // Shows the chooser modally; returns once EndModal or the close box has
  // closed it. The first time, the face places it centred over the main
  // window (CentredOver); afterwards it reopens where it was.
  virtual void RunModal() = 0;
  virtual void EndModal(bool chosen) = 0;
};

}  // namespace brindle::ui::logic
