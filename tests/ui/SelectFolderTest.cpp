// The folder chooser, driven through its real widgets with drives and dialogs
// of the test's own. Every test works inside a temporary folder; fake drives
// are mounted at folders inside it, so a drive's root can be created in.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "ui/UiTestSupport.h"
#include "ui/qt/DirectoryListBox.h"
#include "ui/qt/DriveComboBox.h"
#include "ui/qt/DriveList.h"
#include "ui/qt/SelectFolderUnit.h"
#include "ui/qt/Startup.h"

#include <sys/stat.h>

using namespace brindle::ui;

namespace {

// The chooser's dialogs: the name prompt answers `folderName`, the message
// boxes are recorded, and the chooser itself runs for real when shown.
class ChooserDialogs final : public uitest::FakeDialogs {
 public:
  // Passing the window on to the real dialogs gives the chooser its own event loop, so the actions
  // queued by ChooseWith find it shown and can click its widgets.
  int RunModal(QDialog& window) override { return RealDialogs().RunModal(window); }

  // The texts of the "Error" message boxes, with the error icon.
  QStringList Errors() const {
    // Both the title and the icon have to match: a box titled "Error" with a warning icon is left
    // out, and a test that counts the texts sees it missing.
    QStringList texts;
    for (const Message& message : messages) {
      if (message.title == "Error" && message.icon == QMessageBox::Critical) texts << message.text;
    }
    return texts;
  }
  // The texts of the application's error reports.
  QStringList Reports() const { return TextsTitled(QCoreApplication::applicationName()); }
};

uitest::ChooserControls ControlsOf(const TfrmSelectFolder& chooser) {
  return uitest::ChooserControls(chooser);
}

using uitest::FakeDrive;

// mkpath also makes the parents and accepts a folder that already exists, so "A/sub/one" followed
// by "A/sub/two" is fine. A failed QVERIFY is recorded and leaves this helper only, not the test
// that called it.
void MakeFolders(const QString& base, const QStringList& relative) {
  for (const QString& path : relative) QVERIFY(QDir(base).mkpath(path));
}

// The chooser's current folder, as text.
QString Current(TfrmSelectFolder& chooser) {
  // The chooser keeps its paths as bytes. Decoding suits names that are valid in the file system's
  // encoding; for others a test has to compare bytes, as Chosen does.
  return QFile::decodeName(QByteArray::fromStdString(chooser.Logic().CurrentFolder()));
}

// Left as raw bytes, so that a name which is not valid UTF-8 can be compared without passing
// through a QString.
QByteArray Chosen(TfrmSelectFolder& chooser) {
  return QByteArray::fromStdString(chooser.Logic().ChosenFolder());
}

// Finds the first row whose whole text matches, or -1. The drive's row shows the full path with a
// slash at its end, while the rows below it show the bare folder name.
int RowOf(const DirectoryListBox& list, const QString& text) {
  for (int row = 0; row < list.count(); ++row) {
    if (list.item(row)->text() == text) return row;
  }
  return -1;
}

// The point is in the viewport's coordinates, which is why the tests send their mouse events to
// list.viewport() and not to the list itself. The row has to exist.
QPoint CentreOfRow(const DirectoryListBox& list, int row) {
  return list.visualItemRect(list.item(row)).center();
}

// Runs the chooser modally, does `actions` once it is up, and closes it with
// Cancel if the actions left it open. Returns what Choose returned.
QString ChooseWith(TfrmSelectFolder& chooser, const std::function<void()>& actions) {
  // Choose blocks until the window closes, so the actions are queued first. The timer fires once
  // the modal loop runs, and the captured references are still alive then because this function
  // has not returned.
  QTimer::singleShot(0, &chooser, [&] {
    actions();
    // Without this, actions that leave the window open would keep Choose from returning. It also
    // runs after a failed check inside the actions, since QVERIFY and QCOMPARE return from that
    // lambda only.
    if (chooser.isVisible()) ControlsOf(chooser).Button3->click();
  });
  return QFile::decodeName(chooser.Choose());
}

}  // namespace

class SelectFolderTest : public QObject {
  Q_OBJECT

 private:
  // Made anew for each test; destroying it deletes the folder with all its contents.
  std::unique_ptr<QTemporaryDir> temp_;
  QString base_;  // the temporary folder, as the process's current folder names it
  QString startedIn_;
  // The chooser is handed a reference to this object, so it is kept here, where it outlives the
  // chooser that a test holds as a local variable.
  std::unique_ptr<ChooserDialogs> dialogs_;

  // A chooser over `drives` that starts in `startFolder`.
  std::unique_ptr<TfrmSelectFolder> MakeChooser(const std::vector<Drive>& drives,
                                                const QString& startFolder,
                                                QWidget* mainWindow = nullptr) {
    // The chooser takes its starting folder from the process, so the folder must be entered before
    // the constructor runs. QVERIFY needs a function returning void, hence qFatal here.
    if (!QDir::setCurrent(startFolder)) qFatal("cannot enter %s", qPrintable(startFolder));
    dialogs_ = std::make_unique<ChooserDialogs>();
    auto chooser = std::make_unique<TfrmSelectFolder>(mainWindow,
                                                      std::make_unique<uitest::FakeDrives>(drives));
    chooser->SetDialogs(*dialogs_);
    return chooser;
  }

 private slots:
  // Runs once before the first test; the folder remembered here is the one cleanup goes back to.
  void initTestCase() { startedIn_ = QDir::currentPath(); }

  void init() {
    temp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temp_->isValid());
    // The process's current folder is reported with symbolic links resolved. Without the canonical
    // form, a temporary folder reached through a link would give expected paths that differ from
    // the chooser's.
    base_ = QDir(temp_->path()).canonicalPath();
  }

  void cleanup() {
    // MakeChooser moved the process into the temporary folder, so it has to step out before the
    // folder is deleted. Otherwise the next test would begin in a folder that is gone, and some
    // systems refuse to delete a current folder.
    QDir::setCurrent(startedIn_);
    temp_.reset();
  }

  void machineDrivesStartWithRootAndLeaveOutPseudoFileSystems() {
    // This reads the mounts of the machine the test runs on, so it checks only rules that hold
    // whatever is mounted, not a fixed list.
    const std::vector<Drive> drives = MountedDrives().Drives();
    // Has to come before front(), which is undefined on an empty vector.
    QVERIFY(!drives.empty());
    QCOMPARE(drives.front().mountPoint, std::string("/"));
    for (const Drive& drive : drives) {
      QVERIFY2(!drive.mountPoint.starts_with("/proc") && !drive.mountPoint.starts_with("/sys") &&
                   !drive.mountPoint.starts_with("/dev"),
               drive.mountPoint.c_str());
    }
  }

  void startsAtTheCurrentFolderWithItsPathAndSortedFolders() {
    MakeFolders(base_, {"dri", "drive/sub/deep/c", "drive/sub/deep/A2", "drive/sub/deep/b"});
    const QString drive = base_ + "/drive";
    // All three mount points are text prefixes of the start folder. "/" does contain it but is
    // less specific, and "dri" only shares letters with "drive", so index 2 is right only if whole
    // path parts are compared and the deepest mount wins.
    auto chooser = MakeChooser({FakeDrive("/"), FakeDrive(base_ + "/dri"), FakeDrive(drive)},
                               drive + "/sub/deep");
    const DirectoryListBox& list = *ControlsOf(*chooser).DirectoryListBox1;

    QCOMPARE(ControlsOf(*chooser).DriveComboBox1->currentIndex(), 2);
    QCOMPARE(Current(*chooser), drive + "/sub/deep");
    QStringList texts;
    QStringList folders;
    for (int row = 0; row < list.count(); ++row) {
      texts << list.item(row)->text();
      folders << list.FolderAt(row);
    }
    // The root's row comes first, then one row for each folder down to the current one, then its
    // subfolders. Those were created as c, A2, b, so their order here comes from sorting.
    QCOMPARE(texts, (QStringList{drive + "/", "sub", "deep", "A2", "b", "c"}));
    // The rows show short names but carry full paths. Only the root's path ends in a slash.
    QCOMPARE(folders,
             (QStringList{drive + "/", drive + "/sub", drive + "/sub/deep", drive + "/sub/deep/A2",
                          drive + "/sub/deep/b", drive + "/sub/deep/c"}));
    // Row 0 is the root, row 1 is sub and row 2 is deep, so the subfolders begin at row 3.
    QCOMPARE(chooser->Logic().CurrentFolderRow(), 2);
    QCOMPARE(list.currentRow(), 2);
  }

  // A folder whose name is not valid UTF-8 is listed, shown one character
  // per byte, and can be opened and chosen: its bytes make the path.
  void foldersWhoseNamesAreNotUtf8AreListedAndChosen() {
    MakeFolders(base_, {"A/plain"});
    const QByteArray a = QFile::encodeName(base_ + "/A");
    // A hex escape runs on for as long as hex digits follow. The letter t is not one, so the bytes
    // are E9, 74, E9 as meant.
    const QByteArray latin1 = a + "/\xE9t\xE9";  // "été" in Latin-1
    // Made with the system call because the name must reach the disk as exactly these bytes; a
    // QString holding the same letters would be encoded as UTF-8 on the way.
    QVERIFY(::mkdir(latin1.constData(), 0700) == 0);
    QVERIFY(::mkdir((a + "/caf\xC3\xA9").constData(), 0700) == 0);  // "café" in UTF-8
    auto chooser = MakeChooser({FakeDrive(base_ + "/A")}, base_ + "/A");
    DirectoryListBox& list = *ControlsOf(*chooser).DirectoryListBox1;

    QStringList texts;
    // The rows after the current folder's are its subfolders. The current folder is the drive's
    // root in row 0, so this reads rows 1 to 3.
    for (int row = chooser->Logic().CurrentFolderRow() + 1; row < list.count(); ++row) {
      texts << list.item(row)->text();
    }
    QCOMPARE(texts, (QStringList{QString::fromUtf8("caf\xC3\xA9"), "plain",
                                 QString::fromLatin1("\xE9t\xE9")}));

    ChooseWith(*chooser, [&] {
      // The third subfolder, the Latin-1 one: 0 + 3 = row 3. Entering it and then pressing Select
      // takes its path through both steps.
      chooser->Logic().EnterFolder(chooser->Logic().CurrentFolderRow() + 3);
      ControlsOf(*chooser).Button2->click();
    });
    // Compared as bytes: the path that comes back has to name the same folder on disk, not merely
    // look alike on screen.
    QCOMPARE(Chosen(*chooser), latin1);
    QCOMPARE(QByteArray::fromStdString(chooser->Logic().CurrentFolder()), latin1);
    QCOMPARE(list.item(chooser->Logic().CurrentFolderRow())->text(),
             QString::fromLatin1("\xE9t\xE9"));
    QVERIFY(dialogs_->Reports().isEmpty());
  }

  void singleClickOnlyHighlightsAndSelectChoosesTheCurrentFolder() {
    MakeFolders(base_, {"A/sub/one", "A/sub/two"});
    auto chooser = MakeChooser({FakeDrive(base_ + "/A")}, base_ + "/A/sub");
    DirectoryListBox& list = *ControlsOf(*chooser).DirectoryListBox1;

    const QString chosen = ChooseWith(*chooser, [&] {
      // The rows are the root, sub, one and two, so this is row 3.
      const int two = RowOf(list, "two");
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CentreOfRow(list, two));
      QCOMPARE(list.currentRow(), two);
      QCOMPARE(Current(*chooser), base_ + "/A/sub");
      // Select takes the current folder, not the highlighted row, so the result below is "sub"
      // although "two" is highlighted.
      QTest::mouseClick(ControlsOf(*chooser).Button2, Qt::LeftButton);
    });
    QCOMPARE(chosen, base_ + "/A/sub");

    // The next time it opens on the folder chosen, with ChosenFolder empty.
    ChooseWith(*chooser, [&] {
      // The earlier choice must be cleared on opening; otherwise cancelling this second run would
      // hand back the folder chosen in the first.
      QVERIFY(Chosen(*chooser).isEmpty());
      QCOMPARE(Current(*chooser), base_ + "/A/sub");
    });
  }

  void doubleClickOrEnterOpensTheHighlightedFolder() {
    MakeFolders(base_, {"A/sub/one", "A/sub/two/deeper"});
    auto chooser = MakeChooser({FakeDrive(base_ + "/A")}, base_ + "/A/sub");
    DirectoryListBox& list = *ControlsOf(*chooser).DirectoryListBox1;

    ChooseWith(*chooser, [&] {
      QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                         CentreOfRow(list, RowOf(list, "two")));
      QCOMPARE(Current(*chooser), base_ + "/A/sub/two");
      // Opening a folder also moves the process's current folder, which cleanup later undoes.
      QCOMPARE(QDir::currentPath(), base_ + "/A/sub/two");
      // After the root, sub and two in rows 0 to 2, the only subfolder is in row 3.
      QCOMPARE(RowOf(list, "deeper"), 3);

      list.setCurrentRow(0);  // the drive's root, an ancestor on the path
      QTest::keyClick(&list, Qt::Key_Return);
      // The chooser writes a drive's root with a slash at its end, while QDir::currentPath leaves
      // it off, so the two expected texts differ for the same folder.
      QCOMPARE(Current(*chooser), base_ + "/A/");
      QCOMPARE(QDir::currentPath(), base_ + "/A");
      QVERIFY(chooser->isVisible());
    });
    QVERIFY(dialogs_->Reports().isEmpty());
  }

  void firstShowCentredThenReopensWhereItWasMoved() {
    MakeFolders(base_, {"A"});
    QWidget mainWindow;
    // The odd sizes are deliberate: (401 - 260) / 2 is 70.5 and (301 - 196) / 2 is 52.5, so the
    // expected position also pins down how halves are rounded.
    mainWindow.setGeometry(100, 50, 401, 301);
    auto chooser = MakeChooser({FakeDrive(base_ + "/A")}, base_ + "/A", &mainWindow);

    QPoint first;
    ChooseWith(*chooser, [&] {
      first = chooser->frameGeometry().topLeft();
      QCOMPARE(chooser->frameGeometry().size(), QSize(260, 196));
      chooser->move(7, 9);  // the user drags it away
    });
    // 100 + (401 - 260) / 2 and 50 + (301 - 196) / 2, halves rounded toward zero.
    QCOMPARE(first, QPoint(170, 102));

    // Moving the main window tells the two behaviours apart: centring again would give (370, 252),
    // while keeping the user's place gives (7, 9).
    mainWindow.move(300, 200);
    QPoint second;
    ChooseWith(*chooser, [&] { second = chooser->frameGeometry().topLeft(); });
    QCOMPARE(second, QPoint(7, 9));
  }

  void keysActOnlyOnTheFocusedControlAndCloseBoxChoosesNothing() {
    MakeFolders(base_, {"A/sub"});
    auto chooser = MakeChooser({FakeDrive(base_ + "/A")}, base_ + "/A/sub");

    // Escape anywhere and Enter off a button leave the window open; the close
    // box closes it with nothing chosen.
    int result = -1;
    // Queued by hand because this part runs exec directly, to look at the dialog's result code and
    // not at the folder that Choose returns.
    QTimer::singleShot(0, chooser.get(), [&] {
      for (QWidget* target : {static_cast<QWidget*>(ControlsOf(*chooser).DirectoryListBox1),
                              static_cast<QWidget*>(ControlsOf(*chooser).DriveComboBox1),
                              static_cast<QWidget*>(ControlsOf(*chooser).Button2)}) {
        // A plain QDialog rejects itself on Escape, so this fails if the chooser stops handling
        // the key for any of these controls.
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY2(chooser->isVisible(), qPrintable(target->objectName()));
      }
      QTest::keyClick(ControlsOf(*chooser).DriveComboBox1, Qt::Key_Return);
      QVERIFY(chooser->isVisible());
      chooser->close();
      // Ends the modal loop even if close() was refused, so that a failure is reported and the
      // test does not hang.
      if (chooser->isVisible()) chooser->reject();
    });
    result = chooser->exec();
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(Chosen(*chooser).isEmpty());

    // Enter on a focused button presses it.
    const QString chosen = ChooseWith(*chooser, [&] {
      ControlsOf(*chooser).Button2->setFocus();
      // Key_Return is the main Enter key; the Cancel button below is tried with Key_Enter, the one
      // on the keypad, so both are covered.
      QTest::keyClick(ControlsOf(*chooser).Button2, Qt::Key_Return);
    });
    QCOMPARE(chosen, base_ + "/A/sub");
    QCOMPARE(chooser->result(), int(QDialog::Accepted));

    const QString cancelled = ChooseWith(*chooser, [&] {
      ControlsOf(*chooser).Button3->setFocus();
      QTest::keyClick(ControlsOf(*chooser).Button3, Qt::Key_Enter);
    });
    // Cancelling gives an empty result even though the run before it chose a folder.
    QVERIFY(cancelled.isEmpty());
    QCOMPARE(chooser->result(), int(QDialog::Rejected));
  }

  void folderListHasTheFocusFirstAndTabFollowsTheOrder() {
    MakeFolders(base_, {"A"});
    auto chooser = MakeChooser({FakeDrive(base_ + "/A")}, base_ + "/A");
    ChooseWith(*chooser, [&] {
      // There is no focus widget until the window is active, so checking earlier would compare
      // against null.
      QVERIFY(QTest::qWaitForWindowActive(chooser.get()));
      QCOMPARE(QApplication::focusWidget(), ControlsOf(*chooser).DirectoryListBox1);
      // The order starts with the control after the folder list and ends with the list itself, so
      // five Tab presses prove that the chain closes.
      const QList<QWidget*> order{ControlsOf(*chooser).DriveComboBox1, ControlsOf(*chooser).Button1,
                                  ControlsOf(*chooser).Button2, ControlsOf(*chooser).Button3,
                                  ControlsOf(*chooser).DirectoryListBox1};
      for (QWidget* next : order) {
        // Each key goes to the widget that has the focus at that moment, so every step depends on
        // the one before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
      }
    });
  }

  void windowLayout() {
    MakeFolders(base_, {"A/sub/Maps", "A/sub/saves", "A/sub/Sounds"});
    // The second drive need not exist: it is there to show how a label is written after the mount
    // point in the combo box.
    auto chooser =
        MakeChooser({FakeDrive(base_ + "/A"), {"/media/ann/STICK", "STICK", DriveKind::Removable}},
                    base_ + "/A/sub");
    QCOMPARE(chooser->windowTitle(), QString("Select da folda"));
    const Qt::WindowFlags flags = chooser->windowFlags();
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // The windows' font, with the same stand-ins, here and in the prompt.
    QCOMPARE(chooser->font().families(), WindowFont().families());
    QCOMPARE(chooser->font().pixelSize(), 11);
    QCOMPARE(MakeFolderNamePrompt(chooser.get())->font(), WindowFont());
    QCOMPARE(ControlsOf(*chooser).DriveComboBox1->itemText(1), QString("/media/ann/STICK [STICK]"));
    // With no default button, Enter pressed in the list or the combo box has no button to trigger
    // and cannot close the window by accident.
    for (QPushButton* button : {ControlsOf(*chooser).Button1, ControlsOf(*chooser).Button2,
                                ControlsOf(*chooser).Button3}) {
      QVERIFY(!button->autoDefault());
      QVERIFY(!button->isDefault());
    }
    QCOMPARE(ControlsOf(*chooser).Button1->text(), QString("New Folder"));
    QCOMPARE(ControlsOf(*chooser).Button2->text(), QString("Select"));
    QCOMPARE(ControlsOf(*chooser).Button3->text(), QString("Cancel"));
    QCOMPARE(ControlsOf(*chooser)
                 .DirectoryListBox1->visualItemRect(ControlsOf(*chooser).DirectoryListBox1->item(0))
                 .height(),
             16);

    // Positions and sizes within the window. They are checked after it has been enlarged, so they
    // also show that no control moves or stretches with it.
    const QList<QPair<QWidget*, QRect>> places{
        {ControlsOf(*chooser).DriveComboBox1, QRect(4, 8, 145, 19)},
        {ControlsOf(*chooser).DirectoryListBox1, QRect(4, 28, 145, 133)},
        {ControlsOf(*chooser).Button1, QRect(164, 76, 75, 21)},
        {ControlsOf(*chooser).Button2, QRect(164, 104, 75, 21)},
        {ControlsOf(*chooser).Button3, QRect(164, 132, 75, 21)}};
    ChooseWith(*chooser, [&] {
      uitest::SavePicture(*chooser, "select-folder.png");
      chooser->resize(400, 300);
      for (const auto& [control, place] : places) QCOMPARE(control->geometry(), place);
    });
  }

  void realDialogsAreSetUpAsTheChooserNeedsThem() {
    const auto prompt = MakeFolderNamePrompt(nullptr);
    QCOMPARE(prompt->windowTitle(), QString("Create New Folder"));
    QCOMPARE(prompt->labelText(), QString("Select folder's name"));
    QCOMPARE(prompt->textValue(), QString("New Folder"));
    auto* field = prompt->findChild<QLineEdit*>();
    QVERIFY(field);
    QCOMPARE(field->maxLength(), 255);
    prompt->show();
    // The suggested name is selected when the prompt appears, so typing replaces it.
    QCOMPARE(field->selectedText(), QString("New Folder"));
    prompt->hide();

    const auto box =
        MakeMessageBox(nullptr, "Error", "Could not create folder!", QMessageBox::Critical);
    QCOMPARE(box->windowTitle(), QString("Error"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->text(), QString("Could not create folder!"));
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));

    // The real prompt gives back the text on OK and nothing otherwise.
    QtDialogs real;
    // Queued first because AskFolderName blocks in its own loop; the timer then finds the prompt
    // as the active modal widget.
    QTimer::singleShot(0, [] {
      auto* shown = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      QVERIFY(shown);
      shown->setTextValue("Maps");
      shown->accept();
    });
    QCOMPARE(real.AskFolderName(nullptr), std::optional<QString>("Maps"));
    QTimer::singleShot(0, [] {
      auto* shown = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      QVERIFY(shown);
      shown->setTextValue("Maps");
      shown->reject();
    });
    // The text was set here too, so the empty answer comes from the rejection and not from an
    // empty field.
    QCOMPARE(real.AskFolderName(nullptr), std::nullopt);
  }

  // A failure no handler of the chooser catches goes, through the real seam,
  // to the application's own error report: its title, its text rule, the stop
  // icon, one OK button.
  void realReportIsTheApplicationsErrorReport() {
    QCoreApplication::setApplicationName("Dunmarrow 1 Brindle!");
    MakeFolders(base_, {"A/gone"});
    QVERIFY(QDir::setCurrent(base_ + "/A"));
    // Built without MakeChooser and without SetDialogs, so the chooser keeps its default dialogs
    // and the report appears as a real message box.
    TfrmSelectFolder chooser(
        nullptr, std::make_unique<uitest::FakeDrives>(std::vector<Drive>{FakeDrive(base_ + "/A")}));
    DirectoryListBox& list = *ControlsOf(chooser).DirectoryListBox1;
    // The row is picked while the folder still exists. Deleting the folder afterwards leaves a
    // stale row, and opening that row is what fails.
    list.setCurrentRow(RowOf(list, "gone"));
    QVERIFY(QDir(base_ + "/A/gone").removeRecursively());

    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Reads the box from inside its own modal loop and then closes it. The values are copied out
    // and checked once the key press has returned.
    QTimer::singleShot(0, [&] {
      auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(shown);
      title = shown->windowTitle();
      text = shown->text();
      icon = shown->icon();
      buttons = shown->standardButtons();
      shown->accept();
    });
    // The key is handled at once, so this call returns only after the error box has been closed.
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(title, QString("Dunmarrow 1 Brindle!"));
    QCOMPARE(text, QString("File not found."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The failed attempt leaves the chooser in the folder it was in.
    QCOMPARE(Current(chooser), base_ + "/A/");
  }
};

QTEST_MAIN(SelectFolderTest)
#include "SelectFolderTest.moc"
