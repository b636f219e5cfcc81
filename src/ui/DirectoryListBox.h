#pragma once

// The folder list of the folder chooser. It shows the current folder's path
// from the drive's root down, one item per folder with an open-folder icon and
// indented one step further each, and under it, one step further again, the
// folders inside the current folder. A single click only highlights an item;
// a double click or Enter asks for it to be opened (openRequested), and the
// owner opens it with OpenRow so that a failure goes where the owner's
// failures go.
//
// Moving to a folder also makes it the process's current folder.

#include <QListWidget>
#include <QString>

namespace brindle::ui {

class DirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit DirectoryListBox(QWidget* parent = nullptr);

  // Moves to `folder` on the drive whose mount point is `mountPoint` and makes
  // it the process's current folder. A folder that cannot be entered fails
  // with the IoFailure for its error number, and the list stays as it was.
  void Open(const QString& mountPoint, const QString& folder);

  // Opens the folder an item stands for: an ancestor on the path or a folder
  // inside the current one. Fails like Open.
  void OpenRow(int row);

  // Reads the folders inside the current folder again.
  void Refresh();

  // The current folder: the drive's root folder (ending with "/") or a folder
  // below it (without a trailing "/"); empty before the first Open.
  const QString& Directory() const { return directory_; }
  // The root folder of the drive the list is on.
  const QString& Root() const { return root_; }
  // The folder the item in `row` stands for.
  QString FolderAt(int row) const;
  // The row of the current folder: the last item of the path.
  int CurrentFolderRow() const { return pathLength_ - 1; }

 signals:
  void openRequested(int row);
  void directoryChanged(const QString& folder);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Fill();

  QString root_;
  QString directory_;
  int pathLength_ = 0;
};

// `name` inside `folder`, with a separator between them unless the folder
// already ends with one.
QString ChildFolder(const QString& folder, const QString& name);

}  // namespace brindle::ui
