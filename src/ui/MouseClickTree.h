#pragma once

// The main window's directory tree: one top-level node per directory, with
// hot tracking. It reports a click of the left mouse button anywhere in it,
// on a node or on blank space, after the click has selected what it selects;
// moving the selection with the keyboard is not a click. A click on blank
// space keeps the node that is selected.

#include <QTreeWidget>

#include "ui/HotTrack.h"

namespace brindle::ui {

class MouseClickTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit MouseClickTree(QWidget* parent = nullptr);
  ~MouseClickTree() override;

  // The position of the selected node, or -1 when none is selected.
  int SelectedPosition() const;

  HotTrack& HotTracking() { return *hotTrack_; }

 signals:
  void MouseClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  HotTrack* hotTrack_;
};

}  // namespace brindle::ui
