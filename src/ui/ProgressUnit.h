#pragma once

// The progress window Form2: one gauge, shown while an archive loads and
// while a batch extracts. It has no title-bar buttons and cannot be closed
// by the user: only the commands that show it close it. It stays on top of
// the other windows and, while it is up, is modal: the main window takes no
// input until the command ends, and the keyboard is here, where Escape asks
// a running extraction to stop.

#include <QWidget>

namespace brindle::ui {

class TGauge;

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  // The window's outer size: its frame where the window system draws one.
  static constexpr int OuterWidth = 285;
  static constexpr int OuterHeight = 69;

  explicit TForm2(QWidget* mainWindow = nullptr);

  // Gauge1, through which a command reports its progress: set the maximum,
  // set the position, read the position.
  TGauge& Progress();

 signals:
  // Escape was pressed while the window is up.
  void StopAsked();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void GiveActivationBack();
  TGauge* Gauge1;
};

}  // namespace brindle::ui
