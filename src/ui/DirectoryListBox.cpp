#include "ui/DirectoryListBox.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <unistd.h>
#include <cerrno>

#include "archive/Failures.h"
#include "ui/DriveList.h"

namespace brindle::ui {

namespace {

constexpr int kItemHeight = 16;
constexpr int kIndentStep = 8;
constexpr int kFolderRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;

// Draws each item moved right by its level, so the path reads as a tree.
class IndentingDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem moved = option;
    moved.rect.setLeft(option.rect.left() + Indent(index));
    QStyledItemDelegate::paint(painter, moved, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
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

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new IndentingDelegate(this));
  setUniformItemSizes(true);
  setIconSize({16, 16});
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void DirectoryListBox::Open(const QString& mountPoint, const QString& folder) {
  const QString root = RootFolder(QDir::cleanPath(mountPoint));
  QString target = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
  if (RootFolder(target) == root) target = root;

  if (::chdir(QFile::encodeName(target).constData()) != 0) {
    throw brindle::IoFailure::FromErrno(errno);
  }
  root_ = root;
  directory_ = target;
  Fill();
  emit directoryChanged(directory_);
}

void DirectoryListBox::OpenRow(int row) {
  if (row < 0 || row >= count()) return;
  Open(root_, FolderAt(row));
}

void DirectoryListBox::Refresh() {
  Fill();
}

QString DirectoryListBox::FolderAt(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry ? entry->data(kFolderRole).toString() : QString();
}

void DirectoryListBox::Fill() {
  clear();
  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  auto add = [this](const QIcon& icon, const QString& text, const QString& folder, int level) {
    auto* entry = new QListWidgetItem(icon, text, this);
    entry->setData(kFolderRole, folder);
    entry->setData(kLevelRole, level);
  };

  // The path: the root, then one item per folder down to the current one. A
  // folder outside the drive's root (the drive changed under it) shows its
  // whole path as one item.
  add(openIcon, root_, root_, 0);
  int level = 0;
  if (directory_ != root_ && directory_.startsWith(root_)) {
    QString walked = root_;
    for (const QString& name : directory_.mid(root_.size()).split('/', Qt::SkipEmptyParts)) {
      walked = ChildFolder(walked, name);
      add(openIcon, name, walked, ++level);
    }
  } else if (directory_ != root_) {
    add(openIcon, directory_, directory_, ++level);
  }
  pathLength_ = count();

  const QStringList names =
      QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) add(closedIcon, name, ChildFolder(directory_, name), level + 1);

  setCurrentRow(CurrentFolderRow());
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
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
  if (event->button() == Qt::LeftButton && index.isValid()) emit openRequested(index.row());
}

}  // namespace brindle::ui
