// The bar gauge widget: it must paint at once (not later, from the event
// loop) whenever what it shows changes, because commands hold the one thread
// while they report progress; and it must paint the bar and percentage that
// its rules give.

#include <QApplication>
#include <QImage>
#include <QTest>

#include "archive/Failures.h"
#include "ui/qt/Gauge.h"

using namespace brindle::ui;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

}  // namespace

class GaugeTest : public QObject {
  Q_OBJECT

 private slots:
  void repaintsAtOnceWhenMaximumOrWholePercentChanges() {
    TGauge gauge;
    gauge.resize(200, 17);
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    QCoreApplication::processEvents();
    PaintCounter paints(gauge);

    struct Step {
      const char* what;
      bool isMax;
      int value;
      int repaints;  // painted before the call returns
      int percent;
    };
    const Step steps[] = {
        {"new maximum", true, 300, 1, 0},
        {"same maximum", true, 300, 0, 0},
        {"position below 1%", false, 2, 0, 0},
        {"position reaching 1%", false, 3, 1, 1},
        {"position inside the same percent", false, 4, 0, 1},
        {"position jumping", false, 150, 1, 50},
        {"position above the maximum is the maximum", false, 1000, 1, 100},
        {"maximum below the position pulls it down", true, 10, 1, 100},
        {"negative position is 0", false, -5, 1, 0},
        {"maximum 0", true, 0, 1, 0},
    };
    for (const Step& step : steps) {
      const int before = paints.count;
      if (step.isMax) {
        gauge.SetMax(step.value);
      } else {
        gauge.SetPosition(step.value);
      }
      QVERIFY2(paints.count - before == step.repaints, step.what);
      QVERIFY2(gauge.Percent() == step.percent, step.what);
    }
    QCOMPARE(gauge.PercentText(), QString("0%"));
  }

  void refusesAMaximumBelowZeroAndKeepsItsState() {
    TGauge gauge;
    gauge.SetMax(10);
    gauge.SetPosition(5);
    try {
      gauge.SetMax(-1);
      QFAIL("a maximum of -1 was accepted");
    } catch (const brindle::RangeFailure& failure) {
      QCOMPARE(QString(failure.what()), QString("Value must be between 1 and 2147483647"));
    }
    QCOMPARE(gauge.Max(), 10);
    QCOMPARE(gauge.Position(), 5);
  }

  void paintsTheBarFromTheLeftAndThePercentage() {
    TGauge gauge;
    gauge.resize(201, 17);
    gauge.SetForeColor(Qt::blue);
    gauge.SetMax(4);
    gauge.SetPosition(1);
    QCOMPARE(gauge.PercentText(), QString("25%"));
    const QImage picture = gauge.grab().toImage();
    const int middle = picture.height() / 2;
    // A quarter of the inside is bar; the rest, away from the text, is white.
    QCOMPARE(picture.pixelColor(10, middle), QColor(Qt::blue));
    QCOMPARE(picture.pixelColor(45, middle), QColor(Qt::blue));
    QCOMPARE(picture.pixelColor(60, middle), QColor(Qt::white));
    QCOMPARE(picture.pixelColor(190, middle), QColor(Qt::white));
    // The border, and some text drawn in the middle.
    QCOMPARE(picture.pixelColor(0, middle), QColor(Qt::black));
    bool text = false;
    for (int x = 80; x < 120 && !text; ++x) {
      for (int y = 2; y < picture.height() - 2 && !text; ++y) {
        text = picture.pixelColor(x, y) != QColor(Qt::white);
      }
    }
    QVERIFY(text);
  }
};

QTEST_MAIN(GaugeTest)
#include "GaugeTest.moc"
