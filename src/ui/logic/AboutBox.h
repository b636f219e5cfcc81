#pragma once

// The about box frmAbout's logic: the main window shows it modally, and
// "Big deal..." closes it.

#include "ui/logic/AboutBoxFace.h"

namespace brindle::ui::logic {

class AboutBox {
 public:
  explicit AboutBox(AboutBoxFace& face) : face_(face) {}

  // Shows the box modally; returns once it is closed.
  void Show();
  void Close();  // "Big deal..."

 private:
  AboutBoxFace& face_;
};

}  // namespace brindle::ui::logic
