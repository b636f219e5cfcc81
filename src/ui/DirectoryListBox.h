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
//
// Folder names are bytes, as the file system keeps them: a path is kept as
// its bytes, so a folder whose name is not valid UTF-8 is listed and can be
// chosen. Such a name is shown one character per byte (Latin-1), as the
// archive's entry names are; a valid UTF-8 name is shown decoded.

#include <QByteArray>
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
  // The same for a folder given by its bytes: absolute, without "." or ".."
  // parts.
  void OpenPath(const QString& mountPoint, const QByteArray& folder);

  // Opens the folder an item stands for: an ancestor on the path or a folder
  // inside the current one. Fails like Open.
  void OpenRow(int row);

  // Reads the folders inside the current folder again.
  void Refresh();

  // The current folder's bytes: the drive's root folder (ending with "/") or
  // a folder below it (without a trailing "/"); empty before the first Open.
  const QByteArray& Path() const { return path_; }
  // The current folder as text (a name that is not UTF-8 does not survive
  // the conversion; Path() keeps it).
  QString Directory() const;
  // The root folder of the drive the list is on.
  const QString& Root() const { return root_; }
  // The folder the item in `row` stands for, as bytes and as text.
  QByteArray FolderPathAt(int row) const;
  QString FolderAt(int row) const;
  // The row of the current folder: the last item of the path.
  int CurrentFolderRow() const { return pathLength_ - 1; }

 signals:
  void openRequested(int row);
  void directoryChanged(const QByteArray& folder);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Fill();

  QString root_;
  QByteArray path_;
  int pathLength_ = 0;
};

// `name` inside `folder`, with a separator between them unless the folder
// already ends with one.
QString ChildFolder(const QString& folder, const QString& name);
QByteArray ChildFolder(const QByteArray& folder, const QByteArray& name);

// How a folder's name is shown: decoded where it is valid UTF-8, else one
// character per byte.
QString FolderNameText(const QByteArray& name);

}  // namespace brindle::ui
