#pragma once

// Every control of the windows is made the same way: a child of its window,
// with its fixed object name (the name tests and the layout find it by) and
// its place in pixels. No layout manages the windows: controls keep their
// places and sizes when a window is resized.

#include <QRect>
#include <QWidget>

#include <utility>

namespace brindle::ui {

// Creates a Control(args..., parent) named `name` at `place`.
template <typename Control, typename... Args>
Control* MakeControl(QWidget* parent, const char* name, const QRect& place, Args&&... args) {
  auto* control = new Control(std::forward<Args>(args)..., parent);
  control->setObjectName(name);
  control->setGeometry(place);
  return control;
}

}  // namespace brindle::ui
