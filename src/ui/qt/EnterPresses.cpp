/*
 * An event filter on the button turns Return and keypad Enter into a click.
 */
#include "ui/qt/EnterPresses.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace brindle::ui {

namespace {

class EnterPresses final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    auto* button = static_cast<QAbstractButton*>(watched);
    if (button->isEnabled()) button->click();
    // Swallowed even when the button is disabled, so the key does not travel on to the parent.
    return true;
  }
};

}  // namespace

void PressOnEnter(QAbstractButton& button) {
  button.installEventFilter(new EnterPresses(&button));
}

}  // namespace brindle::ui
