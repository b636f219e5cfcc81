// The application's error report: its text rule, and the handler helper that
// turns a failure escaping an event handler into the report.

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <stdexcept>

#include "archive/Failures.h"
#include "ui/DialogSeam.h"
#include "ui/ErrorReport.h"
#include "ui/Startup.h"
#include "ui/UiTestSupport.h"

using namespace brindle::ui;

class ErrorReportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }

  void textGetsAFullStopUnlessItEndsAtOrBelowIt_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Read beyond end of file"
                            << "Read beyond end of file.";
    QTest::newRow("digit") << "Value must be between 1 and 2147483647"
                           << "Value must be between 1 and 2147483647.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation mark") << "Done!"
                                      << "Done!";
    QTest::newRow("hyphen") << "I/O error -"
                            << "I/O error -";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("slash sorts above") << "a/"
                                       << "a/.";
    QTest::newRow("byte above 127")
        << QString::fromLatin1("caf\xE9") << QString::fromLatin1("caf\xE9.");
    QTest::newRow("empty") << ""
                           << "";
  }
  void textGetsAFullStopUnlessItEndsAtOrBelowIt() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorReport::Text(message), shown);
  }

  void handlerShowsAFailureWithStopIconAndApplicationTitle() {
    uitest::FakeDialogs dialogs;
    RunHandler(dialogs, nullptr, [] { throw brindle::IoFailure::ReadBeyondEnd(); });
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].title, QString("Dunmarrow 1 Brindle!"));
    QCOMPARE(dialogs.messages[0].text, QString("Read beyond end of file."));
    QCOMPARE(dialogs.messages[0].icon, QMessageBox::Critical);

    // Not only the program's own failures: anything from the standard library.
    RunHandler(dialogs, nullptr, [] { throw std::out_of_range("Index out of range"); });
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages[1].text, QString("Index out of range."));

    RunHandler(dialogs, nullptr, [] {});
    QCOMPARE(dialogs.messages.size(), 2);
  }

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
    ErrorReport::Show(RealDialogs(), nullptr, "File not found");
    QCOMPARE(title, QString("Dunmarrow 1 Brindle!"));
    QCOMPARE(text, QString("File not found."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    QVERIFY(!okText.isEmpty());
  }
};

QTEST_MAIN(ErrorReportTest)
#include "ErrorReportTest.moc"
