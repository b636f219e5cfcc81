#pragma once

// Where the folder chooser first opens: centred over the main window.

namespace brindle::ui::logic {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// Where a window of outer size ownWidth x ownHeight goes to sit centred
// over a window whose outer frame is at mainLeft, mainTop with size
// mainWidth x mainHeight: half the difference of the sizes in from the main
// window's corner, halves rounded toward zero, and never above or left of
// the screen's origin.
Point CentredOver(int mainLeft, int mainTop, int mainWidth, int mainHeight, int ownWidth,
                  int ownHeight);

}  // namespace brindle::ui::logic
