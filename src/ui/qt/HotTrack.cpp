/*
 * Follows the pointer through an event filter on the viewport and keeps one hot row. A move sets
 * the row and restarts the single-shot timer, which selects the row when it fires; the delegate
 * reads the same row while painting. The view must have its model before the tracker is made, as
 * the constructor connects to that model's signals.
 */
#include "ui/qt/HotTrack.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>

namespace brindle::ui {

HotTrack::HotTrack(QAbstractItemView* view)
    : QObject(view), view_(view), viewport_(view->viewport()) {
  view_->setMouseTracking(true);
  viewport_->installEventFilter(this);
  hoverTimer_.setSingleShot(true);
  connect(&hoverTimer_, &QTimer::timeout, this, &HotTrack::SelectHotRow);

  // Rows that go away take the hot row with them.
  QAbstractItemModel* model = view_->model();
  // The row is dropped without UpdateRow, because its old number may no longer name the same row,
  // or one at all.
  auto forget = [this] {
    hoverTimer_.stop();
    hotRow_ = -1;
    viewport_->unsetCursor();
  };
  connect(model, &QAbstractItemModel::modelReset, this, forget);
  connect(model, &QAbstractItemModel::rowsRemoved, this, forget);
  connect(model, &QAbstractItemModel::layoutChanged, this, forget);
}

bool HotTrack::eventFilter(QObject* watched, QEvent* event) {
  if (watched != viewport_) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto* move = static_cast<QMouseEvent*>(event);
      const QModelIndex index = view_->indexAt(move->position().toPoint());
      // A child's row number counts from its own parent, so it would be mistaken for a top-level
      // row; children give -1.
      const int row = index.isValid() && !index.parent().isValid() ? index.row() : -1;
      SetHotRow(row);
      // The pointer has moved: the rest starts again.
      if (hoverTime_ > 0 && row >= 0) {
        hoverTimer_.start(hoverTime_);
      } else {
        hoverTimer_.stop();
      }
      break;
    }
    case QEvent::Leave:
      hoverTimer_.stop();
      SetHotRow(-1);
      break;
    default:
      break;
  }
  // The events are only observed; the view still gets them.
  return false;
}

void HotTrack::SetHotRow(int row) {
  if (row == hotRow_) return;
  const int before = hotRow_;
  hotRow_ = row;
  UpdateRow(before);
  UpdateRow(row);
  if (row >= 0) {
    viewport_->setCursor(Qt::PointingHandCursor);
  } else {
    viewport_->unsetCursor();
  }
}

void HotTrack::UpdateRow(int row) {
  if (row < 0) return;
  const QRect cell = view_->visualRect(view_->model()->index(row, 0, view_->rootIndex()));
  // The cell covers column 0 only, so the repaint is widened to the full viewport to reach the
  // other columns' underlines.
  viewport_->update(QRect(0, cell.top(), viewport_->width(), cell.height()));
}

void HotTrack::SelectHotRow() {
  if (hotRow_ < 0) return;
  const QModelIndex index = view_->model()->index(hotRow_, 0, view_->rootIndex());
  view_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

HotTrackDelegate::HotTrackDelegate(const HotTrack& hotTrack, QObject* parent)
    : QStyledItemDelegate(parent), hotTrack_(&hotTrack) {}

void HotTrackDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (hotTrack_ && index.row() == hotTrack_->HotRow() && !index.parent().isValid()) {
    option->font.setUnderline(true);
  }
}

}  // namespace brindle::ui
