#pragma once

// The folder chooser frmSelectFolder's logic: the user picks, or creates,
// the folder a batch extraction writes into. It is made once and keeps its
// state between uses: it opens again on the drive and folder the user left
// it at. Its answer is ChosenFolder, which is empty whenever it opens.
//
// Moving the folder list also makes its folder the process's current
// folder, and the chooser remembers the folder last current on each drive:
// a drive chosen again opens there, a drive seen for the first time at its
// root.

#include <map>
#include <string>
#include <vector>

#include "ui/logic/FolderChooserFace.h"

namespace brindle::ui::logic {

class FolderChooser {
 public:
  // Calls no face method; Start does the first fill.
  explicit FolderChooser(FolderChooserFace& face);

  // Fills the drive selector with the face's drives and opens the folder
  // list at the process's current folder and its drive.
  void Start();

  // Empties ChosenFolder, reads the current folder again (folders may have
  // been made or removed meanwhile), runs the chooser modally and returns
  // ChosenFolder: the chosen folder, or empty when none was chosen.
  std::string Choose();

  // Moves the folder list to `folder`, on the drive that holds it, as if
  // the user had opened it; fails (IoFailure) when it cannot be entered,
  // and the list stays where it was. A face's tests answer the chooser so.
  void OpenFolder(const std::string& folder);

  // The handlers the face forwards.
  void ChangeDrive(int index);  // the selector already shows drive `index`
  void EnterFolder(int row);    // a double click or Enter on an item
  void CreateFolder();          // "New Folder"
  void SelectFolder();          // "Select"
  void Cancel();                // "Cancel"

  // The destination chosen for one batch, or empty. The batch empties it
  // when it ends.
  const std::string& ChosenFolder() const { return chosenFolder_; }
  void ClearChosenFolder() { chosenFolder_.clear(); }

  // The folder list: its current folder (the drive's root folder, ending
  // with the separator, or a folder below it, without one; empty before the
  // first move), the drive's root folder, the items shown and the row of
  // the current folder (the last item of the path).
  const std::string& CurrentFolder() const { return path_; }
  const std::string& Root() const { return root_; }
  const std::vector<FolderItem>& Items() const { return items_; }
  int CurrentFolderRow() const { return pathLength_ - 1; }
  const std::vector<Drive>& Drives() const { return drives_; }

 private:
  // Moves the folder list to folder on the drive whose mount point is
  // mountPoint and makes it the process's current folder. A folder that
  // cannot be entered fails with the IoFailure for its error number, and the
  // list stays as it was.
  void OpenPath(const std::string& mountPoint, const std::string& folder);
  void Fill();
  // The mount point of drive `drive`; "/" for none.
  std::string MountPointOf(int drive) const;
  // The drive whose root the list is on.
  int ShownDriveIndex() const;
  void StartAtCurrentFolder();
  void ReadCurrentFolderAgain();

  FolderChooserFace& face_;
  std::vector<Drive> drives_;
  std::string root_;
  std::string path_;
  std::vector<FolderItem> items_;
  int pathLength_ = 0;
  // The folder last current on each drive, by the drive's root folder.
  std::map<std::string, std::string> lastFolderOnDrive_;
  std::string chosenFolder_;
};

// What the drive selector shows for a drive: its mount point, then its
// label in brackets when it has one.
std::string DriveText(const Drive& drive);

// The preset of the name prompt, also the name used when it is dismissed.
inline constexpr char kNewFolderPreset[] = "New Folder";

}  // namespace brindle::ui::logic
