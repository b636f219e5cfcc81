// Start-up, the progress window and the about box.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <csignal>

#include "ui/UiTestSupport.h"
#include "ui/qt/EndOnSignals.h"
#include "ui/qt/Gauge.h"
#include "ui/qt/MainFormUnit.h"
#include "ui/qt/ProgressUnit.h"
#include "ui/qt/SelectFolderUnit.h"
#include "ui/qt/Startup.h"
#include "ui/qt/untAbout.h"

using namespace brindle::ui;

namespace {

bool HasTitleBarButtons(QWidget& window) {
  const Qt::WindowFlags flags = window.windowFlags();
  // True if any one of the hints is set, so a false result means that none of them is.
  return flags &
         (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
          Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint);
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the tests; the application name, font and palette checked further down come
  // from this call.
  void initTestCase() { SetUpApplication(); }

  // A request to end from outside (a logout's SIGTERM, a closed terminal's
  // SIGHUP) reaches the event loop, where the program ends the ordinary way.
  void requestsToEndReachTheEventLoop() {
#ifdef _WIN32
    QSKIP("Windows sends windows WM_CLOSE instead of signals");
#else
    QObject owner;
    int ends = 0;
    EndOnSignals(owner, [&ends] { ++ends; });
    ::raise(SIGTERM);
    // The callback runs from the event loop and not inside raise, so the count may still be 0
    // here. QTRY_COMPARE keeps the loop running until the count matches or time runs out.
    QTRY_COMPARE(ends, 1);
    ::raise(SIGHUP);
    // Reaching 2 shows that the second signal is caught as well, and that the first one did not
    // use up the callback.
    QTRY_COMPARE(ends, 2);
#endif
  }

  void applicationTitleAndFont() {
    QCOMPARE(QCoreApplication::applicationName(), QString("Dunmarrow 1 Brindle!"));
    QCOMPARE(QGuiApplication::desktopFileName(), QString("example.brindle.Brindle"));
    // QFont::family gives the name that was asked for, not the font found, so this holds on
    // machines without that font.
    QCOMPARE(QApplication::font().family(), QString("MS Sans Serif"));
    QCOMPARE(QApplication::font().pixelSize(), 11);
    const QPalette palette = QApplication::palette();
    QCOMPARE(palette.color(QPalette::Window), palette.color(QPalette::Button));
  }

  void fourWindowsInOrderAndOnlyTheMainOneShows() {
    ApplicationWindows windows = CreateWindows();
    TForm1& form1 = *windows.Form1;
    QCOMPARE(form1.objectName(), QString("Form1"));

    // Form1 first, then its three secondary windows in this order.
    QStringList order;
    // children() lists objects in the order they were added to the parent, so this reads off the
    // order of creation.
    for (QObject* child : form1.children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      // isWindow leaves out the ordinary controls inside the form. The open dialog is a window
      // owned by the form as well, so it is left out by name.
      if (widget && widget->isWindow() && widget->objectName() != "OpenDialog1") {
        order << widget->objectName();
      }
    }
    QCOMPARE(order, QStringList({"Form2", "frmSelectFolder", "frmAbout"}));
    QVERIFY(qobject_cast<TForm2*>(form1.findChild<QWidget*>("Form2")));
    QVERIFY(qobject_cast<TfrmSelectFolder*>(form1.findChild<QWidget*>("frmSelectFolder")));
    QVERIFY(qobject_cast<TfrmAbout*>(form1.findChild<QWidget*>("frmAbout")));
    // The pointers handed out must be the very windows that the form owns, not second copies with
    // the same names.
    QCOMPARE(form1.findChild<TForm2*>("Form2"), windows.Form2);
    QCOMPARE(form1.findChild<TfrmSelectFolder*>("frmSelectFolder"), windows.frmSelectFolder);
    QCOMPARE(form1.findChild<TfrmAbout*>("frmAbout"), windows.frmAbout);

    form1.show();
    // Waiting until the form is really on screen gives a window that wrongly shows along with it
    // the chance to do so before the checks.
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
    QVERIFY(!windows.Form2->isVisible());
    QVERIFY(!windows.frmSelectFolder->isVisible());
    QVERIFY(!windows.frmAbout->isVisible());
    QVERIFY(!uitest::Find<QFileDialog>(form1, "OpenDialog1")->isVisible());
  }

  void progressWindow() {
    TForm2 form2;
    QCOMPARE(form2.objectName(), QString("Form2"));
    QCOMPARE(form2.windowTitle(), QString("Loading DAT..."));
    QVERIFY(!HasTitleBarButtons(form2));
    QVERIFY(form2.windowFlags() & Qt::WindowStaysOnTopHint);

    QCOMPARE(form2.windowModality(), Qt::ApplicationModal);
    form2.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form2));
    // Closing it from outside (a window manager's key or menu) does nothing:
    // the command that showed it hides it.
    QVERIFY(!form2.close());
    QVERIFY(form2.isVisible());
    QCOMPARE(form2.frameGeometry().topLeft(), QPoint(292, 234));
    // The offscreen platform draws no frame: the outer size is the client's.
    QCOMPARE(form2.frameGeometry().size(), QSize(285, 69));

    TGauge* gauge = form2.findChild<TGauge*>("Gauge1");
    QVERIFY(gauge);
    // The cast to the base class makes the two pointers comparable. It shows that progress
    // reported through the form goes straight to the gauge.
    QCOMPARE(static_cast<brindle::ProgressHook*>(gauge), &form2.Progress());
    QCOMPARE(gauge->geometry(), QRect(4, 16, 269, 17));
    QCOMPARE(gauge->Position(), 0);
    QCOMPARE(gauge->ForeColor(), QColor(Qt::black));
    QCOMPARE(gauge->BackColor(), QColor(Qt::white));

    // Resizable, and the gauge stays where it is.
    QVERIFY(form2.minimumSize() != form2.maximumSize());
    form2.resize(400, 120);
    QCOMPARE(gauge->geometry(), QRect(4, 16, 269, 17));
    // Back to the normal size, so that the saved picture shows the window as users see it.
    form2.resize(285, 69);

    // 84 of 200 is 42 percent, so the picture shows a partly filled gauge.
    gauge->SetMax(200);
    gauge->SetPosition(84);
    uitest::SavePicture(form2, "progress-window.png");
  }

  void aboutBoxLayout() {
    TfrmAbout about;
    QCOMPARE(about.objectName(), QString("frmAbout"));
    QCOMPARE(about.windowTitle(), QString("About..."));
    QVERIFY(!HasTitleBarButtons(about));
    QCOMPARE(about.pos(), QPoint(192, 107));
    QCOMPARE(about.size(), QSize(245, 198));
    // Equal minimum and maximum sizes keep the box from being resized.
    QCOMPARE(about.minimumSize(), about.maximumSize());

    struct Expected {
      const char* name;
      QRect place;
      const char* text;
      bool red;
    };
    // Each place is x, y, width and height; the last field says whether the text is red.
    const Expected labels[] = {
        {"Label1", {16, 12, 160, 13}, "This program was made by Quillon", false},
        {"Label2", {84, 28, 102, 13}, "quillon@tinkerfold.example", true},
        {"Label3", {16, 48, 160, 13}, "Proud member of Tinkerfold", false},
        {"Label4", {52, 64, 166, 13}, "www.tinkerfold.example", true},
        {"Label5",
         {20, 88, 213, 45},
         "We're about to change hosting, we will be moving to Mirewatch @ Hostwell but we "
         "don't know when, so stay tuned at:",
         false},
        {"Label6", {60, 136, 138, 13}, "tinkerfold.hostwell.example", false},
    };
    for (const Expected& expected : labels) {
      auto* label = about.findChild<QLabel*>(expected.name);
      QVERIFY2(label, expected.name);
      // At the given place; a stand-in font wider than the original widens
      // the labels that are as wide as their text.
      QCOMPARE(label->pos(), expected.place.topLeft());
      QCOMPARE(label->height(), expected.place.height());
      QVERIFY(label->width() >= expected.place.width());
      if (QString(expected.name) != "Label5") {
        // The label must be at least as wide as its text needs, so nothing is cut off whichever
        // font is used.
        QVERIFY2(label->width() >= label->sizeHint().width(), expected.name);
      } else {
        // Label5 wraps, so it keeps its exact width; a wider one would break the lines elsewhere.
        QCOMPARE(label->width(), expected.place.width());
      }
      QCOMPARE(label->text(), QString(expected.text));
      QCOMPARE(label->textFormat(), Qt::PlainText);
      const QColor text = label->palette().color(QPalette::WindowText);
      // Comparing the two truth values catches both a missing red and a red where none belongs.
      QVERIFY2((text == QColor(Qt::red)) == expected.red, expected.name);
    }
    auto* label5 = uitest::Find<QLabel>(about, "Label5");
    QVERIFY(label5->wordWrap());
    QVERIFY(label5->alignment() & Qt::AlignHCenter);

    auto* button = about.findChild<QPushButton*>("Button1");
    QVERIFY(button);
    QCOMPARE(button->geometry(), QRect(156, 164, 75, 25));
    QCOMPARE(button->text(), QString("Big deal..."));

    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QVERIFY(!about.close());
    QVERIFY(about.isVisible());
    // The addresses are drawn in red, the rest is not.
    auto redPixels = [](QLabel* label) {
      // Draws the label into an image, so this tests what is painted and not only the palette.
      const QImage picture = label->grab().toImage();
      int red = 0;
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
          const QColor pixel = picture.pixelColor(x, y);
          // Black, white and grey have equal red and green and so do not count. The margin still
          // admits softened edges: red half blended with a light grey of 240 is about 247 against
          // 120.
          if (pixel.red() > pixel.green() + 64) ++red;
        }
      }
      return red;
    };
    QVERIFY(redPixels(uitest::Find<QLabel>(about, "Label2")) > 0);
    QVERIFY(redPixels(uitest::Find<QLabel>(about, "Label4")) > 0);
    QCOMPARE(redPixels(uitest::Find<QLabel>(about, "Label1")), 0);
    QCOMPARE(redPixels(uitest::Find<QLabel>(about, "Label6")), 0);
    uitest::SavePicture(about, "about-box.png");
  }

  // Shown the way the main window shows it: modally, through the real seam.
  void aboutBoxOpensWithFocusOnItsButtonAndOnlyTheButtonClosesIt() {
    TfrmAbout about;
    QPushButton* button1 = uitest::Find<QPushButton>(about, "Button1");
    // The findings are stored and checked after the box has closed. A check failing inside the
    // callback would return early and leave the box open, with RunModal waiting.
    bool modal = false;
    bool buttonHasFocus = false;
    bool openAfterEscape = false;
    // Set up before RunModal, which does not return until the box closes.
    uitest::WhenModalShows([&](QWidget* window) {
      modal = window == &about;
      // A widget has the keyboard focus only in the active window, so the box is made active
      // before the focus is read.
      QApplication::setActiveWindow(window);
      buttonHasFocus = button1->hasFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      openAfterEscape = about.isVisible();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      // Closes the box if Enter did not. The result is then Rejected, so the comparison below
      // fails and the test does not hang.
      if (about.isVisible()) about.done(QDialog::Rejected);
    });
    const int result = RealDialogs().RunModal(about);
    QVERIFY(modal);
    QVERIFY(buttonHasFocus);
    QVERIFY(openAfterEscape);
    // Enter pressed the button, which closes the box as accepted.
    QCOMPARE(result, int(QDialog::Accepted));

    // Opens the same box a second time, which shows that it can be used again, and closes it with
    // the mouse.
    uitest::WhenModalShows([&](QWidget*) { QTest::mouseClick(button1, Qt::LeftButton); });
    QCOMPARE(RealDialogs().RunModal(about), int(QDialog::Accepted));
  }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
