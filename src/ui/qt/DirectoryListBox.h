#pragma once

// The folder list of the folder chooser. It shows the items its logic fills
// it with (logic::FolderItem): the current folder's path from the drive's
// root down, one item per folder with an open-folder icon and indented one
// step further each, and under it, one step further again, the folders
// inside the current folder. A single click only highlights an item; a
// double click or Enter asks for it to be opened (openRequested), which the
// chooser forwards to its logic.
//
// Folder names are bytes, as the file system keeps them. A name that is not
// valid UTF-8 is shown one character per byte (Latin-1), as the archive's
// entry names are; a valid UTF-8 name is shown decoded.

#include <QByteArray>
#include <QListWidget>
#include <QString>

#include <vector>

#include "ui/logic/FolderChooserFace.h"

namespace brindle::ui {

class DirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit DirectoryListBox(QWidget* parent = nullptr);

  // Replaces the items and highlights the one in currentRow.
  void ShowFolders(const std::vector<logic::FolderItem>& items, int currentRow);

  // The folder the item in `row` stands for, as text.
  QString FolderAt(int row) const;

 signals:
  void openRequested(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// How a folder's name is shown: decoded where it is valid UTF-8, else one
// character per byte.
QString FolderNameText(const QByteArray& name);

// Orders folder names by their shown text regardless of case, then by their
// bytes.
void SortByShownName(std::vector<std::string>& names);

}  // namespace brindle::ui
