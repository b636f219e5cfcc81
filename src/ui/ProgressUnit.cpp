#include "ProgressUnit.h"

#include "Gauge.h"

TForm2::TForm2(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowStaysOnTopHint) {
  setObjectName("Form2");
  setWindowTitle("Loading DAT...");
  move(292, 234);
  resize(OuterWidth, OuterHeight);

  // No layout: the gauge keeps its place and size when the window is resized.
  Gauge1 = new TGauge(this);
  Gauge1->setObjectName("Gauge1");
  Gauge1->setGeometry(4, 16, 269, 17);
}

void TForm2::ShowNow() {
  show();
  repaint();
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
