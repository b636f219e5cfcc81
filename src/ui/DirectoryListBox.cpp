/*
 * Shows a folder as an indented list: the drive's root, each folder down to the current one, then
 * the folders inside it. Every opening passes through OpenPath, which enters the folder, stores
 * root and path, refills the list and then emits directoryChanged. Paths are kept as bytes, in
 * path_ and in each item, because a name that is not valid UTF-8 could not be turned back from its
 * shown text. Keys and double clicks only emit openRequested; the list changes when OpenRow or
 * another opening is called.
 */
#include "ui/DirectoryListBox.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <QStringDecoder>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/Failures.h"
#include "archive/platform/Folders.h"
#include "ui/DriveList.h"

namespace brindle::ui {

namespace {

constexpr int kItemHeight = 16;
constexpr int kIndentStep = 8;
// Each item carries the full path of its folder as bytes and its depth in the tree; the text is
// for display only.
constexpr int kFolderRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;

// Draws each item moved right by its level, so the path reads as a tree.
class IndentingDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem moved = option;
    // Only the left edge moves, so the item is narrowed rather than shifted: level 3 starts 24
    // pixels further in and ends at the same right edge.
    moved.rect.setLeft(option.rect.left() + Indent(index));
    QStyledItemDelegate::paint(painter, moved, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The indent is added to the width because paint takes it from the item's space; without it,
    // deep names would be cut short.
    return {QStyledItemDelegate::sizeHint(option, index).width() + Indent(index), kItemHeight};
  }

 private:
  static int Indent(const QModelIndex& index) {
    return index.data(kLevelRole).toInt() * kIndentStep;
  }
};

}  // namespace

QString ChildFolder(const QString& folder, const QString& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray ChildFolder(const QByteArray& folder, const QByteArray& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString FolderNameText(const QByteArray& name) {
  // Stateless makes a sequence cut off at the end count as an error instead of being held for a
  // next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(name);
  // The error is known only after the line above, since decode does its work when its result
  // becomes a QString. A lone byte E9 fails as UTF-8 and is shown as "é".
  if (utf8.hasError()) return QString::fromLatin1(name);
  return text;
}

namespace {

// The folders inside `folder`, by their names' bytes: hidden ones (a name
// starting with ".") left out, as a file manager does, sorted by their
// shown names regardless of case. A link to a folder counts as a folder.
QList<QByteArray> FoldersInside(const QByteArray& folder) {
  QList<QByteArray> names;
  std::vector<std::string> found;
  try {
    found = brindle::SubfolderNames(folder.toStdString());
  } catch (const brindle::IoFailure&) {
    // A folder that cannot be read shows no folders inside.
    return names;
  }
  for (const std::string& name : found) {
    if (name.front() != '.') names.append(QByteArray::fromStdString(name));
  }
  std::sort(names.begin(), names.end(), [](const QByteArray& a, const QByteArray& b) {
    const int order = FolderNameText(a).compare(FolderNameText(b), Qt::CaseInsensitive);
    // Names that differ only in case, such as "Docs" and "docs", compare equal as text; their
    // bytes then decide, so the order is the same at every refill.
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

}  // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new IndentingDelegate(this));
  setUniformItemSizes(true);
  setIconSize({16, 16});
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void DirectoryListBox::Open(const QString& mountPoint, const QString& folder) {
  // A relative folder is taken from the process's current directory, and cleaning removes "." and
  // ".." parts, which Fill would otherwise show as folders.
  OpenPath(mountPoint,
           QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(folder))));
}

void DirectoryListBox::OpenPath(const QString& mountPoint, const QByteArray& folder) {
  const QString root = RootFolder(QDir::cleanPath(mountPoint));
  const QByteArray rootPath = QFile::encodeName(root);
  QByteArray target = folder;
  // A cleaned path has no final slash. With the root "/media/x/", the folder "/media/x" takes the
  // root's spelling here; otherwise Fill would treat it as lying outside the root.
  if (target + '/' == rootPath) target = rootPath;

  // Entered before any member changes: if this throws, the list, root_ and path_ still describe
  // the previous folder and no signal goes out.
  brindle::EnterFolder(target.toStdString());
  root_ = root;
  path_ = target;
  Fill();
  emit directoryChanged(path_);
}

void DirectoryListBox::OpenRow(int row) {
  if (row < 0 || row >= count()) return;
  // The path is a copy, which matters because Fill deletes the item it came from.
  OpenPath(root_, FolderPathAt(row));
}

void DirectoryListBox::Refresh() {
  Fill();
}

QString DirectoryListBox::Directory() const {
  return QFile::decodeName(path_);
}

QByteArray DirectoryListBox::FolderPathAt(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry ? entry->data(kFolderRole).toByteArray() : QByteArray();
}

QString DirectoryListBox::FolderAt(int row) const {
  return QFile::decodeName(FolderPathAt(row));
}

void DirectoryListBox::Fill() {
  clear();
  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  auto add = [this](const QIcon& icon, const QString& text, const QByteArray& folder, int level) {
    auto* entry = new QListWidgetItem(icon, text, this);
    entry->setData(kFolderRole, folder);
    entry->setData(kLevelRole, level);
  };

  // The path: the root, then one item per folder down to the current one. A
  // folder outside the drive's root (the drive changed under it) shows its
  // whole path as one item.
  const QByteArray rootPath = QFile::encodeName(root_);
  add(openIcon, root_, rootPath, 0);
  int level = 0;
  // With root "/" and path "/home/a", the items are "/" at level 0, "home" at 1 and "a" at 2, and
  // the folders inside "a" come at level 3.
  if (path_ != rootPath && path_.startsWith(rootPath)) {
    QByteArray walked = rootPath;
    for (const QByteArray& name : path_.mid(rootPath.size()).split('/')) {
      if (name.isEmpty()) continue;
      walked = ChildFolder(walked, name);
      add(openIcon, FolderNameText(name), walked, ++level);
    }
  } else if (path_ != rootPath) {
    add(openIcon, FolderNameText(path_), path_, ++level);
  }
  // Must be taken before the folders inside are added: rows below this number are the path, and
  // rows from it on are those folders.
  pathLength_ = count();

  for (const QByteArray& name : FoldersInside(path_)) {
    add(closedIcon, FolderNameText(name), ChildFolder(path_, name), level + 1);
  }

  setCurrentRow(CurrentFolderRow());
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
  // The key is handled here only when there is a current row; otherwise the base class gets it.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
    event->accept();
    emit openRequested(currentRow());
    return;
  }
  QListWidget::keyPressEvent(event);
}

void DirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  // A double click on the empty space below the items has no valid index and asks for nothing.
  if (event->button() == Qt::LeftButton && index.isValid()) emit openRequested(index.row());
}

}  // namespace brindle::ui
