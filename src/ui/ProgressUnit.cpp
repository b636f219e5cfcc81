#include "ui/ProgressUnit.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "ui/Controls.h"
#include "ui/Gauge.h"
#include "ui/OuterSize.h"
#include "ui/TitleBarButtons.h"

namespace brindle::ui {

TForm2::TForm2(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowStaysOnTopHint) {
  setObjectName("Form2");
  setWindowTitle("Loading DAT...");
  setWindowModality(Qt::ApplicationModal);
  move(292, 234);
  resize(OuterWidth, OuterHeight);
  KeepOuterSize(*this, {OuterWidth, OuterHeight});

  Gauge1 = MakeControl<TGauge>(this, "Gauge1", {4, 16, 269, 17});
}

TGauge& TForm2::Progress() {
  return *Gauge1;
}

void TForm2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    emit StopAsked();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  OfferNoTitleBarButtons(*this, true);
}

void TForm2::closeEvent(QCloseEvent* event) {
  // A window manager may offer to close it anyway (a key, a menu); the
  // program alone decides when it goes, and hides it.
  event->ignore();
}

}  // namespace brindle::ui
