#include "ui/qt/ProgressUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "ui/logic/WindowLayout.h"
#include "ui/logic/WindowTexts.h"
#include "ui/qt/Controls.h"
#include "ui/qt/DialogSeam.h"
#include "ui/qt/Gauge.h"
#include "ui/qt/OuterSize.h"
#include "ui/qt/TitleBarButtons.h"
#include "ui/qt/X11Focus.h"

namespace brindle::ui {

TForm2::TForm2(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowStaysOnTopHint),
      dialogs_(&RealDialogs()),
      logic_(*this) {
  setObjectName("Form2");
  setWindowTitle(logic::texts::ProgressCaption);
  setWindowModality(Qt::ApplicationModal);
  const QRect outer = QtRect(logic::layout::ProgressWindowOuter);
  move(outer.topLeft());
  resize(outer.size());
  KeepOuterSize(*this, outer.size());

  Gauge1 = MakeControl<TGauge>(this, "Gauge1",
                               logic::layout::PlaceOf(logic::layout::ProgressControl::WorkGauge));

  ticks_.setInterval(logic::ProgressWindow::TickInterval);
  connect(&ticks_, &QTimer::timeout, this, [this] { logic_.Tick(); });
}

TGauge& TForm2::Progress() {
  return *Gauge1;
}

void TForm2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    logic_.EscapePressed();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  OfferNoTitleBarButtons(*this, true);
}

void TForm2::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  GiveActivationBack();
}

void TForm2::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) GiveActivationBack();
}

void TForm2::GiveActivationBack() {
  // A hidden window that is still the active one holds the keyboard: every
  // key goes to it. It gives the focus back to the main window (see
  // X11Focus.h for how this comes about).
  QWidget* mainWindow = parentWidget();
  if (!isVisible() && isActiveWindow() && mainWindow && mainWindow->isVisible()) {
    mainWindow->activateWindow();
    RefocusOnX11(*mainWindow);
  }
}

void TForm2::closeEvent(QCloseEvent* event) {
  // A window manager may offer to close it anyway (a key, a menu); the
  // program alone decides when it goes, and hides it.
  event->ignore();
}

void TForm2::ShowBox(const logic::Box& box) {
  dialogs_->ShowBox(this, box);
}

void TForm2::ShowWindow() {
  show();
  raise();
}

void TForm2::HideWindow() {
  hide();
}

void TForm2::ShowProgress(std::int32_t maximum, std::int32_t position) {
  if (maximum != Gauge1->Max()) Gauge1->SetMax(maximum);
  if (position != Gauge1->Position()) Gauge1->SetPosition(position);
}

void TForm2::StartTicks() {
  ticks_.start();
}

void TForm2::StopTicks() {
  ticks_.stop();
}

}  // namespace brindle::ui
