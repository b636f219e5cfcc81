#pragma once

// Hot tracking for the flat item views of the main window: the row under the
// pointer is underlined and shows a hand cursor. Where a hover time is set,
// that row also becomes selected once the pointer has rested on it for that
// long.

#include <QAbstractItemView>
#include <QObject>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

namespace brindle::ui {

// A view that owns a HotTrack deletes it first thing in its destructor: the
// tracker reads the view, which must not happen while it is half destroyed.
class HotTrack : public QObject {
  Q_OBJECT

 public:
  // Starts tracking the rows of view's top level.
  explicit HotTrack(QAbstractItemView* view);

  // The row under the pointer, or -1.
  int HotRow() const { return hotRow_; }

  // Milliseconds the pointer must rest on a row to select it; 0 never selects.
  void SetHoverTime(int milliseconds) { hoverTime_ = milliseconds; }
  int HoverTime() const { return hoverTime_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetHotRow(int row);
  void UpdateRow(int row);
  void SelectHotRow();

  QAbstractItemView* view_;
  QWidget* viewport_;
  int hotRow_ = -1;
  int hoverTime_ = 0;
  QTimer hoverTimer_;
};

// Paints the hot row underlined, while there is a tracker.
class HotTrackDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  HotTrackDelegate(const HotTrack& hotTrack, QObject* parent);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  QPointer<const HotTrack> hotTrack_;
};

}  // namespace brindle::ui
