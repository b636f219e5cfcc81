#include "ui/qt/Gauge.h"

#include <QPainter>

namespace brindle::ui {

TGauge::TGauge(QWidget* parent) : QWidget(parent) {
  // The gauge paints every one of its pixels, so Qt need not paint what lies
  // beneath it first; that keeps each immediate repaint cheap.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGauge::SetMax(std::int32_t maximum) {
  if (model_.ApplyMax(maximum)) repaint();
}

void TGauge::SetPosition(std::int32_t position) {
  if (model_.ApplyPosition(position)) repaint();
}

QString TGauge::PercentText() const {
  return QString::number(model_.Percent()) + '%';
}

void TGauge::SetForeColor(const QColor& color) {
  foreColor_ = color;
  update();
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame = rect();
  painter.setPen(Qt::black);
  painter.drawRect(frame.adjusted(0, 0, -1, -1));

  const QRect inside = frame.adjusted(1, 1, -1, -1);
  const int barWidth = inside.width() * Percent() / 100;
  const QRect bar(inside.left(), inside.top(), barWidth, inside.height());
  const QRect rest(inside.left() + barWidth, inside.top(), inside.width() - barWidth,
                   inside.height());
  painter.fillRect(bar, foreColor_);
  painter.fillRect(rest, backColor_);

  // The text is written in the bar's colour over the empty part and in the
  // empty part's colour over the bar, so it stays readable at any percentage.
  const QString text = PercentText();
  painter.setClipRect(rest);
  painter.setPen(foreColor_);
  painter.drawText(inside, Qt::AlignCenter, text);
  painter.setClipRect(bar);
  painter.setPen(backColor_);
  painter.drawText(inside, Qt::AlignCenter, text);
}

}  // namespace brindle::ui
