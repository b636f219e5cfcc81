#include "ui/ProgressUnit.h"

#include "ui/Controls.h"
#include "ui/Gauge.h"

namespace brindle::ui {

TForm2::TForm2(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowStaysOnTopHint) {
  setObjectName("Form2");
  setWindowTitle("Loading DAT...");
  move(292, 234);
  resize(OuterWidth, OuterHeight);

  Gauge1 = MakeControl<TGauge>(this, "Gauge1", {4, 16, 269, 17});
}

void TForm2::ShowNow() {
  show();
  repaint();
}

brindle::ProgressHook& TForm2::Progress() {
  return *Gauge1;
}

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The size given is the outer one. The frame is known only once the window
  // system has framed the window; where it draws none, the client area gets
  // the whole size.
  if (outerSizeApplied_) return;
  const QSize frame = frameGeometry().size() - size();
  if (frame.width() <= 0 && frame.height() <= 0) return;
  resize(OuterWidth - frame.width(), OuterHeight - frame.height());
  outerSizeApplied_ = true;
}

}  // namespace brindle::ui
