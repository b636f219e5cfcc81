#pragma once

// The progress window Form2: one gauge, shown while an archive loads and
// while a batch extracts. It has no title-bar buttons, so only the commands
// that show it close it, and it stays on top of the other windows.

#include <QWidget>

#include "archive/Hooks.h"

namespace brindle::ui {

class TGauge;

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  // The window's outer size: its frame where the window system draws one.
  static constexpr int OuterWidth = 285;
  static constexpr int OuterHeight = 69;

  explicit TForm2(QWidget* mainWindow = nullptr);

  // Shows the window and paints it at once: the command that shows it keeps
  // the event loop busy until it is done, so nothing would paint it later.
  void ShowNow();

  // Gauge1, through which a command reports its progress: set the maximum,
  // set the position, read the position.
  brindle::ProgressHook& Progress();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TGauge* Gauge1;
  bool outerSizeApplied_ = false;
};

}  // namespace brindle::ui
