#pragma once

// What the about box frmAbout must do for its logic (AboutBox). Its texts
// are in WindowTexts.h, its places in WindowLayout.h; "Big deal..." is
// forwarded to AboutBox::Close.

#include "ui/logic/BoxFace.h"

namespace brindle::ui::logic {

class AboutBoxFace : public BoxFace {
 public:
  // Shows the box modally; returns once EndModal has closed it.
  virtual void RunModal() = 0;
  virtual void EndModal() = 0;
};

}  // namespace brindle::ui::logic
