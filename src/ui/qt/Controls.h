#pragma once

// Every control of the windows is made the same way: a child of its window,
// with its fixed object name (the name tests and the layout find it by) and
// its place in pixels from the windows' layout (ui/logic/WindowLayout.h). No
// layout manager moves them: controls keep their places and sizes when a
// window is resized.

#include <QRect>
#include <QWidget>

#include <utility>

#include "ui/logic/WindowLayout.h"

namespace brindle::ui {

inline QRect QtRect(const logic::layout::Rect& place) {
  return {place.left, place.top, place.width, place.height};
}

// Creates a Control(args..., parent) named `name` at `place`.
template <typename Control, typename... Args>
Control* MakeControl(QWidget* parent, const char* name, const logic::layout::Rect& place,
                     Args&&... args) {
  auto* control = new Control(std::forward<Args>(args)..., parent);
  control->setObjectName(name);
  control->setGeometry(QtRect(place));
  return control;
}

}  // namespace brindle::ui
