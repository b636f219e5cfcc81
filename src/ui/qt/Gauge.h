#pragma once

// A bar gauge: a border, a bar filled from the left in proportion to the
// position, and the whole-number percentage written across its middle.
//
// The rules (minimum 0, maximum 100 until set, a maximum below 0 refused,
// clamping, the percentage with the fraction dropped) are GaugeModel's. The
// widget's own job is to show them at once: every command runs to its end on
// the one GUI thread, so a change is painted with repaint(), not queued with
// update(), and only when GaugeModel says that what the gauge shows changed.

#include <QColor>
#include <QString>
#include <QWidget>

#include "archive/GaugeModel.h"
#include "archive/Hooks.h"

namespace brindle::ui {

class TGauge : public QWidget, public brindle::ProgressHook {
  Q_OBJECT

 public:
  explicit TGauge(QWidget* parent = nullptr);

  // The progress hook; SetMax throws RangeFailure for a maximum below 0.
  void SetMax(std::int32_t maximum) override;
  void SetPosition(std::int32_t position) override;
  std::int32_t Position() const override { return model_.Position(); }

  std::int32_t Max() const { return model_.Max(); }
  int Percent() const { return model_.Percent(); }
  // What the gauge writes across its middle, e.g. "42%".
  QString PercentText() const;

  // The bar's colour (black unless set) and the colour of the empty part.
  void SetForeColor(const QColor& color);
  QColor ForeColor() const { return foreColor_; }
  QColor BackColor() const { return backColor_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  brindle::GaugeModel model_;
  QColor foreColor_ = Qt::black;
  QColor backColor_ = Qt::white;
};

}  // namespace brindle::ui
