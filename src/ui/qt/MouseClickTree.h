#pragma once

// The main window's directory tree: one top-level node per directory, with
// hot tracking. It reports a click of the left mouse button anywhere in it,
// on a node or on blank space, after the click has selected what it selects,
// and Enter or Space on a node, which selects it, as a click does: a person
// at the keyboard lists a directory that way. Moving the selection with the
// arrow keys is not a click. A click on blank space keeps the node that is
// selected.
//
// The right button on a node selects it without a click, then asks for
// the context menu (MenuRequested); on blank space it keeps the selection.
// The menu key asks for it under the selected node.

#include <QTreeWidget>

#include "ui/qt/HotTrack.h"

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
  void Clicked();
  // The context menu is asked for, to be shown at `at` on the screen.
  void MenuRequested(const QPoint& at);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  HotTrack* hotTrack_;
};

}  // namespace brindle::ui
