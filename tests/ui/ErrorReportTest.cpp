// The real message boxes: the application's error report as Qt shows it,
// and boxes wide enough for their titles. (The report's text rule and the
// handlers' guard are the window logic's, tested there.)

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <stdexcept>

#include "archive/Failures.h"
#include "ui/UiTestSupport.h"
#include "ui/logic/BoxFace.h"
#include "ui/qt/DialogSeam.h"
#include "ui/qt/Startup.h"

using namespace brindle::ui;

class ErrorReportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }

  // A short text must not make the box narrower than its title: the window
  // manager would cut the title to "Du... le!". The title bar also holds the
  // window's icon and buttons, some 100 pixels at the least.
  void messageBoxIsWideEnoughForItsTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("error report") << "Dunmarrow 1 Brindle!"
                                  << "File not found.";
    QTest::newRow("done") << "Information"
                          << "Done extracting files!";
    QTest::newRow("short text") << "Information"
                                << "OK";
  }

  void messageBoxIsWideEnoughForItsTitle() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    const auto box = MakeMessageBox(nullptr, title, text, QMessageBox::Information, {});
    box->show();
    const int titleWidth = QFontMetrics(QApplication::font()).horizontalAdvance(title);
    QVERIFY2(box->width() >= titleWidth + 100,
             qPrintable(QString("%1 px for a title of %2 px").arg(box->width()).arg(titleWidth)));
    box->hide();
  }

  void realMessageBoxHasTheTitleTextIconAndOneOkButton() {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QString okText;
    uitest::WhenModalShows([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return modal->close(), void();
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = box->buttons().size();
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        okText = ok->text();
        ok->click();
      } else {
        box->close();
      }
    });
    RealDialogs().ShowBox(nullptr, brindle::ui::logic::ErrorReport("File not found"));
    QCOMPARE(title, QString("Dunmarrow 1 Brindle!"));
    QCOMPARE(text, QString("File not found."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    QVERIFY(!okText.isEmpty());
  }
};

QTEST_MAIN(ErrorReportTest)
#include "ErrorReportTest.moc"
