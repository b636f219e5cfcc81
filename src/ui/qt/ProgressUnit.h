#pragma once

// The progress window Form2, as Qt draws it: one gauge, shown while an
// archive loads and while a batch extracts. It has no title-bar buttons and
// cannot be closed by the user: only the commands that show it close it. It
// stays on top of the other windows and, while it is up, is modal: the main
// window takes no input until the command ends, and the keyboard is here,
// where Escape is forwarded to its logic (logic::ProgressWindow), which
// stops a running extraction.

#include <QTimer>
#include <QWidget>

#include "ui/logic/ProgressWindow.h"
#include "ui/logic/ProgressWindowFace.h"

namespace brindle::ui {

class DialogSeam;
class TGauge;

class TForm2 : public QWidget, private logic::ProgressWindowFace {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* mainWindow = nullptr);

  // Gauge1, as it shows the progress.
  TGauge& Progress();

  logic::ProgressWindow& Logic() { return logic_; }

  // The seam boxes shown over this window go through; the real dialogs by
  // default, the main window's once attached.
  void SetDialogs(DialogSeam& dialogs) { dialogs_ = &dialogs; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void GiveActivationBack();

  // What the logic asks of this window.
  void ShowBox(const logic::Box& box) override;
  void ShowWindow() override;
  void HideWindow() override;
  void ShowProgress(std::int32_t maximum, std::int32_t position) override;
  void StartTicks() override;
  void StopTicks() override;

  TGauge* Gauge1;
  DialogSeam* dialogs_;
  QTimer ticks_;
  // Last, so that it goes first: it waits for a running worker.
  logic::ProgressWindow logic_;
};

}  // namespace brindle::ui
