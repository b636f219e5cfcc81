/*
 * Fills a list widget with folders drawn as an indented tree and turns Enter or a left double
 * click into openRequested. ShowFolders stores each item's folder bytes and level under two item
 * roles. FolderAt reads the bytes back instead of the shown text, and the delegate reads the level
 * when it measures and paints.
 */
#include "ui/qt/DirectoryListBox.h"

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
    // Moves the left edge alone, so the right edge stays and the item narrows: level 3 starts 3 *
    // 8 = 24 pixels in.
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

QString FolderNameText(const QByteArray& name) {
  // Stateless makes a sequence cut off at the name's end an error instead of a wait for more
  // bytes.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode() converts lazily; storing the result as a QString runs it, so hasError() must come
  // after.
  QString text = utf8.decode(name);
  if (utf8.hasError()) return QString::fromLatin1(name);
  return text;
}

void SortByShownName(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int order =
        FolderNameText(QByteArray::fromStdString(a))
            .compare(FolderNameText(QByteArray::fromStdString(b)), Qt::CaseInsensitive);
    // "Data" and "data" compare equal without case; their bytes then put "Data" first, so
    // different names never tie.
    return order != 0 ? order < 0 : a < b;
  });
}

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new IndentingDelegate(this));
  setUniformItemSizes(true);
  setIconSize({16, 16});
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QString DirectoryListBox::FolderAt(int row) const {
  // A row outside the list has no item and gives an empty string.
  const QListWidgetItem* entry = item(row);
  return entry ? QFile::decodeName(entry->data(kFolderRole).toByteArray()) : QString();
}

void DirectoryListBox::ShowFolders(const std::vector<logic::FolderItem>& items, int currentRow) {
  clear();
  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  for (const logic::FolderItem& folder : items) {
    auto* entry = new QListWidgetItem(folder.onPath ? openIcon : closedIcon,
                                      FolderNameText(QByteArray::fromStdString(folder.name)), this);
    entry->setData(kFolderRole, QByteArray::fromStdString(folder.folder));
    entry->setData(kLevelRole, folder.level);
  }
  setCurrentRow(currentRow);
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
  // Enter is consumed here, so it does not go on to the window's default button. With no current
  // row it takes the ordinary path.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
    event->accept();
    emit openRequested(currentRow());
    return;
  }
  QListWidget::keyPressEvent(event);
}

void DirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  // The index is invalid over the empty space below the items, where a double click opens nothing.
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index.isValid()) emit openRequested(index.row());
}

}  // namespace brindle::ui
