#pragma once

// The main window's entry list: a report-style list of rows with the columns
// FileName, Type, Offset and Size, grid lines, whole-row and multi-row
// selection that stays visible without the focus, and hot tracking.
//
// A QTreeView over EntryListModel with uniform row heights: rows are appended
// one at a time while a directory is read, and a listing may hold 100,000 of
// them, so the view must not lay out or measure each row as it arrives.

#include <QTreeView>

#include "ui/qt/EntryListModel.h"
#include "ui/qt/HotTrack.h"

namespace brindle::ui {

class ReportListView : public QTreeView {
  Q_OBJECT

 public:
  // The time the pointer must rest on a row before that row is selected.
  static constexpr int HoverSelectTime = 120000;

  explicit ReportListView(QWidget* parent = nullptr);
  ~ReportListView() override;

  EntryListModel& Entries() { return model_; }
  HotTrack& HotTracking() { return *hotTrack_; }

 signals:
  // The pointer was pressed on a selected row and moved far enough to start
  // a drag: the window decides what the drag carries, as the rows are
  // entries of an archive and not yet files.
  void DragRequested();
  // The right button or the menu key asks for the list's context menu, to
  // be shown at `at` on the screen: at the pointer, or for the key under
  // the current row.
  void MenuRequested(const QPoint& at);

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

 private:
  EntryListModel model_;
  HotTrack* hotTrack_;
};

// Makes a view's selection look the same with and without the focus.
void KeepSelectionVisible(QAbstractItemView* view);

// Where a context menu asked for by the menu key opens, on the screen:
// under the item at `index`, or at the view's top left when it is not
// shown.
QPoint KeyboardMenuPoint(const QAbstractItemView& view, const QModelIndex& index);

}  // namespace brindle::ui
