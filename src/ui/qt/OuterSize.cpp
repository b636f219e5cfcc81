/*
 * Holds a window's whole frame to a given size by adjusting its client area. KeepOuterSize
 * attaches a filter that the window owns; on show, move, resize and state events it measures the
 * frame again and corrects the client size.
 */
#include "ui/qt/OuterSize.h"

#include <QEvent>

namespace brindle::ui {

namespace {

class OuterSizeKeeper final : public QObject {
 public:
  OuterSizeKeeper(QWidget& window, QSize outer, std::function<void()> framed)
      : QObject(&window), window_(window), outer_(outer), framed_(std::move(framed)) {
    window.resize(outer);
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange:
        Apply();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Apply() {
    const QSize frame = window_.frameGeometry().size() - window_.size();
    if (frame == frame_ || frame.width() < 0 || frame.height() < 0) return;
    // Stored before resizing, because the resize event leads back here: 400x300 with an 8x30 frame
    // becomes 392x270 once.
    frame_ = frame;
    window_.resize(outer_ - frame);
    if (framed_ && !frame.isNull()) framed_();
  }

  QWidget& window_;
  QSize outer_;
  std::function<void()> framed_;
  QSize frame_{0, 0};
};

}  // namespace

void KeepOuterSize(QWidget& window, QSize outer, std::function<void()> framed) {
  new OuterSizeKeeper(window, outer, std::move(framed));
}

}  // namespace brindle::ui
