#include "ui/qt/MouseClickTree.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/qt/ReportListView.h"

namespace brindle::ui {

MouseClickTree::MouseClickTree(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  // No expand buttons: the nodes have no children; the root's indent stays.
  setIndentation(25);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformRowHeights(true);
  KeepSelectionVisible(this);

  hotTrack_ = new HotTrack(this);
  setItemDelegate(new HotTrackDelegate(*hotTrack_, this));
}

MouseClickTree::~MouseClickTree() {
  delete hotTrack_;
}

int MouseClickTree::SelectedPosition() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void MouseClickTree::mousePressEvent(QMouseEvent* event) {
  // Only the left button on a node selects it; blank space and the other
  // buttons leave the selection as it is.
  if (event->button() != Qt::LeftButton || !itemAt(event->position().toPoint())) {
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

void MouseClickTree::mouseReleaseEvent(QMouseEvent* event) {
  QTreeWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton &&
      viewport()->rect().contains(event->position().toPoint())) {
    emit Clicked();
  }
}

void MouseClickTree::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool press = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (!press || modifiers != Qt::NoModifier) {
    QTreeWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  QTreeWidgetItem* node = currentItem();
  if (!node) return;
  node->setSelected(true);
  emit Clicked();
}

void MouseClickTree::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (event->reason() != QContextMenuEvent::Mouse) {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    emit MenuRequested(KeyboardMenuPoint(
        *this, selected.isEmpty() ? QModelIndex() : indexFromItem(selected.first())));
    return;
  }
  // The position is the viewport's. Selecting a node this way is no click:
  // the list keeps what it shows.
  if (QTreeWidgetItem* node = itemAt(event->pos())) setCurrentItem(node);
  emit MenuRequested(event->globalPos());
}

}  // namespace brindle::ui
