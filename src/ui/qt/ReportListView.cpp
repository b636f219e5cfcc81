/*
 * Sets up the entry list and adds what the stock tree view lacks: grid lines, and drags and
 * context menus passed on as signals for the owner to act on. The two free functions at the end
 * work on other item views too, giving a menu key's menu its place and an unfocused selection its
 * colours.
 */
#include "ui/qt/ReportListView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPainter>

#include <iterator>

#include "ui/logic/WindowLayout.h"

namespace brindle::ui {

ReportListView::ReportListView(QWidget* parent) : QTreeView(parent) {
  // Comes before the column widths below: the header has no sections to size until the model
  // supplies its columns.
  setModel(&model_);
  setUniformRowHeights(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setIndentation(0);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  KeepSelectionVisible(this);
  // Rows are dragged out, never in or within the list.
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);

  QHeaderView* columns = header();
  columns->setSectionsClickable(false);
  columns->setSectionsMovable(false);
  columns->setStretchLastSection(false);
  columns->setHighlightSections(false);
  static_assert(std::size(logic::layout::ListColumnWidths) == EntryListModel::ColumnCount);
  for (int column = 0; column < EntryListModel::ColumnCount; ++column) {
    columns->resizeSection(column, logic::layout::ListColumnWidths[column]);
  }

  hotTrack_ = new HotTrack(this);
  hotTrack_->SetHoverTime(HoverSelectTime);
  setItemDelegate(new HotTrackDelegate(*hotTrack_, this));
}

ReportListView::~ReportListView() {
  // Runs while the view and its model are still whole; members and base classes are destroyed
  // after this body.
  delete hotTrack_;
}

void ReportListView::startDrag(Qt::DropActions /*supportedActions*/) {
  // The base method is not called, so Qt starts no drag of its own from the model's data.
  emit DragRequested();
}

void ReportListView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  // A right click has already selected its row, as a left click would,
  // unless the row was selected; the event's position is the viewport's.
  emit MenuRequested(event->reason() == QContextMenuEvent::Mouse
                         ? event->globalPos()
                         : KeyboardMenuPoint(*this, currentIndex()));
}

void ReportListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  // Grid lines: one under each row and one at the right of each column.
  const QRect row = option.rect;
  painter->save();
  painter->setPen(palette().color(QPalette::Midlight));
  painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
  const QHeaderView* columns = header();
  for (int column = 0; column < columns->count(); ++column) {
    // The header's viewport position follows horizontal scrolling, so the lines stay with their
    // columns. The last pixel belongs to the column: one at 0, 100 wide, gets its line at 99.
    const int right = columns->sectionViewportPosition(column) + columns->sectionSize(column) - 1;
    painter->drawLine(right, row.top(), right, row.bottom());
  }
  painter->restore();
}

QPoint KeyboardMenuPoint(const QAbstractItemView& view, const QModelIndex& index) {
  const QWidget* viewport = view.viewport();
  const QRect item = index.isValid() ? view.visualRect(index) : QRect();
  // An invalid index leaves an empty rectangle and takes the same way out as an item scrolled out
  // of sight. Otherwise an item 17 high with its left at 0 opens the menu 8 pixels in, at its
  // bottom edge.
  if (item.isEmpty() || !viewport->rect().intersects(item)) return viewport->mapToGlobal(QPoint());
  return viewport->mapToGlobal(QPoint(item.left() + item.height() / 2, item.bottom()));
}

void KeepSelectionVisible(QAbstractItemView* view) {
  QPalette palette = view->palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    // Qt paints an inactive window's selection from the Inactive group, so that group gets the
    // Active colours.
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  view->setPalette(palette);
}

}  // namespace brindle::ui
