// "Extract folder" and "Extract file(s)" end to end: an archive made by the
// tests' writer is loaded through the main window, a directory is clicked in
// the tree, the folder chooser is answered (the real one where it matters)
// and the files that come out are compared byte for byte with what went into
// the archive.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"
#include "ui/GatedSource.h"
#include "ui/UiTestSupport.h"
#include "ui/WindowArchives.h"
#include "ui/logic/ProgressWindow.h"
#include "ui/qt/DirectoryListBox.h"
#include "ui/qt/DriveList.h"
#include "ui/qt/Gauge.h"
#include "ui/qt/MainFormUnit.h"
#include "ui/qt/MouseClickTree.h"
#include "ui/qt/ProgressUnit.h"
#include "ui/qt/ReportListView.h"
#include "ui/qt/SelectFolderUnit.h"
#include "ui/qt/Startup.h"

using namespace brindle::ui;

using brindle::testing::ArchiveWriter;
using brindle::testing::Bytes;
using brindle::testing::BytesOf;
using brindle::testing::TempDir;
using brindle::testing::TestDirectory;
using brindle::testing::TestEntry;

namespace {

using Files = QMap<QString, QByteArray>;

QByteArray ToQt(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

QString PathOf(const TempDir& folder) {
  return QString::fromStdString(folder.path().string());
}

// Every file below folder, by its path relative to it, with its bytes.
Files FilesBelow(const QString& folder) {
  Files files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    files.insert(QDir(folder).relativeFilePath(path), file.readAll());
  }
  return files;
}

// The files an archive's entries must yield, as the tests compare them.
Files FilesOf(const windowtest::Yields& yields) {
  Files files;
  for (const auto& [name, bytes] : yields) files.insert(QString::fromStdString(name), ToQt(bytes));
  return files;
}

// Answers the folder chooser with a folder, or lets the real chooser run, and
// notes, for each message box, how the batch stood when it was shown.
class BatchDialogs final : public uitest::FakeDialogs {
 public:
  struct Moment {
    bool progressShown;
    std::int32_t gaugeMax;
    std::int32_t gaugePosition;
    QString chosenFolder;
  };

  std::optional<QString> folderAnswer;  // nothing: the real chooser runs
  int chooserRuns = 0;
  QWidget* progress = nullptr;
  TfrmSelectFolder* chooser = nullptr;
  TGauge* progressGauge = nullptr;
  QList<Moment> moments;

  int RunModal(QDialog& window) override {
    if (!qobject_cast<TfrmSelectFolder*>(&window)) return FakeDialogs::RunModal(window);
    ++chooserRuns;
    if (!folderAnswer) return RealDialogs().RunModal(window);
    // The chooser answers as a person would: it opens the folder, then
    // "Select".
    auto& chooser = static_cast<TfrmSelectFolder&>(window).Logic();
    chooser.OpenFolder(QFile::encodeName(*folderAnswer).toStdString());
    chooser.SelectFolder();
    return QDialog::Accepted;
  }

  // Whether the real message boxes are shown.
  bool realBoxes = false;

  void ShowMessage(QWidget* parent, const QString& title, const QString& text,
                   QMessageBox::Icon icon, const QString& details) override {
    moments.append({progress->isVisible(), progressGauge->Max(), progressGauge->Position(),
                    QFile::decodeName(QByteArray::fromStdString(chooser->Logic().ChosenFolder()))});
    FakeDialogs::ShowMessage(parent, title, text, icon, details);
    if (realBoxes) RealDialogs().ShowMessage(parent, title, text, icon, details);
  }
};

// A picture of the windows as a desktop shows them, each at its place, the
// later ones over the earlier.
void SaveDesktop(const QString& fileName, const QList<QWidget*>& windows) {
  QRect area;
  for (QWidget* window : windows) area |= window->frameGeometry();
  QImage desktop(area.size(), QImage::Format_RGB32);
  desktop.fill(Qt::darkCyan);
  QPainter painter(&desktop);
  for (QWidget* window : windows) {
    painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
  }
  painter.end();
  QDir().mkpath(BRINDLE_PICTURE_DIR);
  QVERIFY(desktop.save(QString(BRINDLE_PICTURE_DIR) + '/' + fileName));
}

// Counts how often a window is shown.
class ShowCounter final : public QObject {
 public:
  int shows = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shows;
    return false;
  }
};

}  // namespace

class BatchExtractionTest : public QObject {
  Q_OBJECT

 private:
  ApplicationWindows windows_;
  TForm1* form_ = nullptr;
  uitest::MainWindowControls controls_;
  BatchDialogs dialogs_;
  std::unique_ptr<TempDir> archives_;
  std::unique_ptr<TempDir> out_;
  QString startedIn_;

  uitest::ReadGate gate_;

  void Load(const ArchiveWriter& archive) { LoadBytes(archive.Build()); }

  void LoadBytes(const Bytes& bytes) {
    dialogs_.openAnswers.push_back(uitest::WriteArchive(*archives_, "game.dat", bytes));
    QTest::mouseClick(controls_.Button2, Qt::LeftButton);
    QVERIFY(uitest::WaitForCommand(*form_));
    QVERIFY(dialogs_.messages.isEmpty());
  }

  // Loads an archive whose reads go through the test's gate.
  void LoadGated(const ArchiveWriter& archive) {
    form_->SetArchiveOpener([this](const std::string& path) {
      return std::make_unique<uitest::GatedSource>(brindle::FileSource::Open(path), gate_);
    });
    Load(archive);
  }

  // Lets the running command's reads through one at a time, each time the
  // worker waits for the next, until `reached` holds (true) or the command
  // ends (false).
  bool StepUntil(const std::function<bool()>& reached) {
    while (form_->CommandRunning()) {
      if (!QTest::qWaitFor([&] { return gate_.Parked() || !form_->CommandRunning(); }, 10000)) {
        return false;
      }
      // The GUI thread looks at the worker's progress every interval of the
      // relay: by then the gauge shows where the worker stopped to wait.
      QTest::qWait(brindle::ui::logic::ProgressWindow::TickInterval + 10);
      if (reached()) return true;
      gate_.Allow(1);
    }
    return false;
  }

  // The width of Form2's bar as the window paints it: the run of bar colour
  // along the gauge's first inside row, above the percentage's text.
  int PaintedBar() const {
    const QImage picture = windows_.Form2->grab().toImage();
    const QRect gauge = controls_.Form2Gauge1->geometry();
    int width = 0;
    for (int x = gauge.left() + 1; x < gauge.right(); ++x, ++width) {
      if (picture.pixelColor(x, gauge.top() + 1) != QColor(Qt::black)) break;
    }
    return width;
  }

  void ClickNode(int position) {
    MouseClickTree* tree = controls_.TreeView1;
    const QRect node = tree->visualItemRect(tree->topLevelItem(position));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, node.center());
  }

  // Control-clicks each row, as a person picks several entries.
  void SelectRows(const QList<int>& rows) {
    ReportListView* list = controls_.ListView1;
    for (int row : rows) {
      const QRect place = list->visualRect(list->model()->index(row, 0));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, place.center());
    }
  }

  // Presses an extraction button with the chooser answering `folder` and,
  // unless told not to, waits until the batch has ended.
  void Extract(QPushButton* button, const QString& folder, bool wait = true) {
    dialogs_.folderAnswer = folder;
    QTest::mouseClick(button, Qt::LeftButton);
    if (wait) QVERIFY(uitest::WaitForCommand(*form_));
  }

  // Presses an extraction button; once the real chooser is up, does `answer`.
  void ExtractWithChooser(QPushButton* button,
                          const std::function<void(TfrmSelectFolder&)>& answer) {
    dialogs_.folderAnswer.reset();
    TfrmSelectFolder* chooser = windows_.frmSelectFolder;
    QTimer::singleShot(0, chooser, [chooser, answer] {
      QVERIFY(chooser->isVisible());
      answer(*chooser);
      if (chooser->isVisible()) uitest::ChooserControls(*chooser).Button3->click();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(uitest::WaitForCommand(*form_));
  }

  QStringList MessageTexts() const {
    QStringList texts;
    for (const auto& message : dialogs_.messages) texts << message.text;
    return texts;
  }

  // The batch said it failed, and closed as it should.
  void VerifyReportedFailure() {
    QCOMPARE(MessageTexts(), QStringList{"Could not extract the file!"});
    QCOMPARE(dialogs_.messages[0].title, QString("Error"));
    QCOMPARE(dialogs_.messages[0].icon, QMessageBox::Critical);
    QVERIFY(dialogs_.moments[0].progressShown);
    QCOMPARE(dialogs_.messages[0].parent, windows_.Form2);
    VerifyClosed();
  }

  void VerifyDone(std::int32_t entryCount) {
    QCOMPARE(MessageTexts(), QStringList{"Done extracting files!"});
    QCOMPARE(dialogs_.messages[0].title, QString("Information"));
    QCOMPARE(dialogs_.messages[0].icon, QMessageBox::Information);
    // Shown while the progress window is still up, with every entry counted.
    QVERIFY(dialogs_.moments[0].progressShown);
    QCOMPARE(dialogs_.messages[0].parent, windows_.Form2);
    QCOMPARE(dialogs_.moments[0].gaugeMax, entryCount);
    QCOMPARE(dialogs_.moments[0].gaugePosition, entryCount);
    VerifyClosed();
  }

  void VerifyClosed() {
    QVERIFY(!windows_.Form2->isVisible());
    QCOMPARE(controls_.Form2Gauge1->Position(), 0);
    QVERIFY(windows_.frmSelectFolder->Logic().ChosenFolder().empty());
  }

 private slots:
  void initTestCase() {
    SetUpApplication();
    startedIn_ = QDir::currentPath();
  }

  void init() {
    archives_ = std::make_unique<TempDir>();
    out_ = std::make_unique<TempDir>();
    // The chooser starts at the process's current folder: the output folder.
    QVERIFY(QDir::setCurrent(PathOf(*out_)));
    dialogs_ = {};
    gate_.Open();
    windows_ = CreateWindows();
    form_ = windows_.Form1.get();
    controls_ = uitest::MainWindowControls(*form_);
    dialogs_.progress = windows_.Form2;
    dialogs_.chooser = windows_.frmSelectFolder;
    dialogs_.progressGauge = controls_.Form2Gauge1;
    form_->SetDialogs(dialogs_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
  }

  void cleanup() {
    windows_ = {};
    form_ = nullptr;
    controls_ = {};
    QDir::setCurrent(startedIn_);
    out_.reset();
    archives_.reset();
  }

  void extractFolderWritesEveryEntryByteForByte() {
    const windowtest::StorageKinds contents;
    Load(contents.Archive());
    ClickNode(1);

    bool progressUpWithChooser = true;
    ExtractWithChooser(controls_.Button4, [&](TfrmSelectFolder& chooser) {
      progressUpWithChooser = windows_.Form2->isVisible();
      uitest::SavePicture(chooser, "batch-chooser.png");
      uitest::ChooserControls(chooser).Button2->click();  // "Select": the folder the list is at
    });
    QCOMPARE(dialogs_.chooserRuns, 1);
    QVERIFY(!progressUpWithChooser);
    QCOMPARE(FilesBelow(PathOf(*out_)), FilesOf(contents.expected));
    QCOMPARE(QDir(dialogs_.moments.value(0).chosenFolder).canonicalPath(),
             QDir(PathOf(*out_)).canonicalPath());
    VerifyDone(6);
    uitest::SavePicture(*form_, "batch-main-window.png");
  }

  // At a drive's root the chosen folder already ends with "/". The path limit
  // shows that no second one is added: a name that fills the path to exactly
  // 254 bytes with one separator is written, one byte more is refused.
  void folderAtADriveRootGetsNoSecondSeparator_data() {
    QTest::addColumn<int>("beyondTheLimit");
    QTest::newRow("exactly at the limit") << 0;
    QTest::newRow("one byte over") << 1;
  }
  void folderAtADriveRootGetsNoSecondSeparator() {
    QFETCH(int, beyondTheLimit);
    auto* chooser = new TfrmSelectFolder(
        form_,
        std::make_unique<uitest::FakeDrives>(std::vector<Drive>{uitest::FakeDrive(PathOf(*out_))}));
    form_->AttachWindows(windows_.Form2, chooser, windows_.frmAbout);
    windows_.frmSelectFolder = chooser;
    dialogs_.chooser = chooser;
    const QString root =
        QFile::decodeName(QByteArray::fromStdString(chooser->Logic().CurrentFolder()));
    QVERIFY2(root.endsWith('/'), qPrintable(root));

    const int nameLength = 254 - static_cast<int>(QFile::encodeName(root).size()) + beyondTheLimit;
    QVERIFY(nameLength > 0 && nameLength <= 255);
    const std::string name(static_cast<std::size_t>(nameLength), 'N');
    ArchiveWriter archive;
    archive.Add({"ROOT", {TestEntry::Plain(name, BytesOf("at the root"))}});
    Load(archive);
    ClickNode(0);

    ExtractWithChooser(controls_.Button4, [](TfrmSelectFolder& shown) {
      uitest::ChooserControls(shown).Button2->click();
    });
    QCOMPARE(dialogs_.moments.value(0).chosenFolder, root);
    const Files written = FilesBelow(PathOf(*out_));
    if (beyondTheLimit == 0) {
      QCOMPARE(written, (Files{{QString::fromStdString(name), "at the root"}}));
      VerifyDone(1);
    } else {
      QVERIFY(written.isEmpty());
      VerifyReportedFailure();
    }
  }

  // The rules of the way out hold for the windowed batch too: the archive is
  // never an output, a link or FIFO under an entry's name is replaced (never
  // written through, never blocked on), and a failed entry leaves the
  // earlier file of its name as it was.
  void theWayOutKeepsItsRules_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("archive as output") << "archive";
    QTest::newRow("link as file") << "link";
    QTest::newRow("FIFO as file") << "fifo";
    QTest::newRow("existing file kept on failure") << "kept";
  }
  void theWayOutKeepsItsRules() {
    QFETCH(QString, what);
    TestEntry entry = TestEntry::Plain(what == "archive" ? "game.dat" : "B.TXT", BytesOf("entry"));
    if (what == "kept") entry.size = 1000;  // cut short by the archive's end
    ArchiveWriter archive;
    archive.Add({"D", {entry}});
    Load(archive);
    ClickNode(0);
    const QString archivePath = PathOf(*archives_) + "/game.dat";
    const QString folder = what == "archive" ? PathOf(*archives_) : PathOf(*out_);
    const QByteArray target = QFile::encodeName(folder + "/B.TXT");
    const QString victim = PathOf(*archives_) + "/victim.txt";
    if (what == "link") {
      QFile v(victim);
      QVERIFY(v.open(QIODevice::WriteOnly));
      v.write("victim");
      v.close();
      QCOMPARE(::symlink(QFile::encodeName(victim).constData(), target.constData()), 0);
    }
    if (what == "fifo") QCOMPARE(::mkfifo(target.constData(), 0644), 0);
    if (what == "kept") {
      QFile earlier(QString::fromLocal8Bit(target));
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      earlier.write("earlier");
    }
    QFile archiveFile(archivePath);
    QVERIFY(archiveFile.open(QIODevice::ReadOnly));
    const QByteArray archiveBefore = archiveFile.readAll();
    archiveFile.close();

    Extract(controls_.Button4, folder);
    if (what == "archive" || what == "kept") {
      VerifyReportedFailure();
    } else {
      VerifyDone(1);
    }
    QVERIFY(archiveFile.open(QIODevice::ReadOnly));
    QCOMPARE(archiveFile.readAll(), archiveBefore);
    if (what == "link") {
      QCOMPARE(FilesBelow(PathOf(*out_)), (Files{{"B.TXT", "entry"}}));
      QFile v(victim);
      QVERIFY(v.open(QIODevice::ReadOnly));
      QCOMPARE(v.readAll(), QByteArray("victim"));
    }
    if (what == "fifo") QCOMPARE(FilesBelow(PathOf(*out_)), (Files{{"B.TXT", "entry"}}));
    if (what == "kept") QCOMPARE(FilesBelow(PathOf(*out_)), (Files{{"B.TXT", "earlier"}}));
  }

  // Entries that declare more than the folder's file system has free fail
  // at once, with nothing written. A small file system of its own is a
  // tmpfs, which only root can mount.
  void moreThanTheFreeSpaceFailsBeforeWriting() {
    const QString small = PathOf(*out_) + "/small";
    QVERIFY(QDir().mkpath(small));
    if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=1m") != 0) {
      QSKIP("cannot mount a 1 MiB tmpfs (needs root)");
    }
    TestEntry big = TestEntry::Plain("BIG.BIN", BytesOf("x"));
    big.size = 2 * 1024 * 1024;
    ArchiveWriter archive;
    archive.Add({"D", {TestEntry::Plain("A.TXT", BytesOf("a")), big}});
    Load(archive);
    ClickNode(0);
    Extract(controls_.Button4, small);
    const Files written = FilesBelow(small);
    ::umount2(QFile::encodeName(small).constData(), MNT_DETACH);
    QVERIFY(written.isEmpty());
    VerifyReportedFailure();
    QVERIFY(dialogs_.messages[0].details.contains("Not enough free space"));
  }

  void cancellingTheChooserShowsNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Extract folder, Cancel") << "Button4" << false;
    QTest::newRow("Extract folder, close box") << "Button4" << true;
    QTest::newRow("Extract file(s), Cancel") << "Button5" << false;
    QTest::newRow("Extract file(s), close box") << "Button5" << true;
  }
  void cancellingTheChooserShowsNothing() {
    QFETCH(QString, button);
    QFETCH(bool, closeBox);
    const windowtest::StorageKinds contents;
    Load(contents.Archive());
    ClickNode(1);
    SelectRows({0, 1});
    ShowCounter progressShows;
    windows_.Form2->installEventFilter(&progressShows);

    ExtractWithChooser(form_->findChild<QPushButton*>(button), [&](TfrmSelectFolder& chooser) {
      if (closeBox) {
        chooser.close();
      } else {
        uitest::ChooserControls(chooser).Button3->click();
      }
    });
    QCOMPARE(dialogs_.chooserRuns, 1);
    QCOMPARE(progressShows.shows, 0);
    QVERIFY(dialogs_.messages.isEmpty());
    QVERIFY(FilesBelow(PathOf(*out_)).isEmpty());
    QVERIFY(windows_.frmSelectFolder->Logic().ChosenFolder().empty());
  }

  // The batch runs on the worker thread; the GUI thread paints the progress
  // window meanwhile, and its gauge grows. The main window takes no input.
  void theGaugeIsPaintedAndGrowsWhileTheBatchRuns() {
    const windowtest::ManyEntries many;
    LoadGated(many.archive);
    ClickNode(0);
    gate_.Close();
    Extract(controls_.Button4, PathOf(*out_), false);
    QVERIFY(form_->CommandRunning());
    QVERIFY(QTest::qWaitForWindowExposed(windows_.Form2));

    const int full = controls_.Form2Gauge1->width() - 2;
    QList<int> bars;
    QVERIFY(StepUntil([&] {
      const int bar = PaintedBar();
      if (bar > 0 && bar < full && (bars.isEmpty() || bar > bars.last())) bars << bar;
      return bars.size() == 3;
    }));
    uitest::SavePicture(*windows_.Form2, "progress-mid-batch.png");

    QCOMPARE(QApplication::activeModalWidget(), windows_.Form2);
    QTest::mouseClick(controls_.Button2, Qt::LeftButton);
    QCOMPARE(dialogs_.openDialogRuns, 1);

    gate_.Open();
    QVERIFY(uitest::WaitForCommand(*form_));
    QCOMPARE(FilesBelow(PathOf(*out_)), FilesOf(many.expected));
    VerifyDone(windowtest::ManyEntries::kCount);
  }

  // Escape on the progress window stops the batch once the entry being
  // written is complete; what was written stays.
  void escapeStopsTheExtractionAfterTheCurrentEntry() {
    const windowtest::ManyEntries many;
    LoadGated(many.archive);
    ClickNode(0);
    gate_.Close();
    Extract(controls_.Button4, PathOf(*out_), false);
    QVERIFY(StepUntil([&] { return controls_.Form2Gauge1->Position() >= 3; }));
    const int current = controls_.Form2Gauge1->Position();
    QTest::keyClick(windows_.Form2, Qt::Key_Escape);
    gate_.Open();
    QVERIFY(uitest::WaitForCommand(*form_));

    QCOMPARE(MessageTexts(), QStringList{"Extraction stopped."});
    QCOMPARE(dialogs_.messages[0].title, QString("Information"));
    QCOMPARE(dialogs_.messages[0].icon, QMessageBox::Information);
    QCOMPARE(dialogs_.messages[0].parent, windows_.Form2);
    const Files written = FilesBelow(PathOf(*out_));
    QCOMPARE(written.size(), current);
    for (auto file = written.begin(); file != written.end(); ++file) {
      QCOMPARE(file.value(), FilesOf(many.expected).value(file.key()));
    }
    VerifyClosed();
  }

  // The real box, over the progress window that is still up.
  void theDoneBoxStandsAboveTheProgressWindow() {
    ArchiveWriter archive;
    archive.Add({"D", {TestEntry::Plain("A.TXT", BytesOf("a"))}});
    Load(archive);
    ClickNode(0);
    dialogs_.realBoxes = true;
    QWidget* parent = nullptr;
    bool progressUp = false;
    uitest::WhenModalShows([&](QWidget* box) {
      parent = box->parentWidget();
      progressUp = windows_.Form2->isVisible();
      SaveDesktop("done-box-over-progress.png", {form_, windows_.Form2, box});
      box->close();
    });
    Extract(controls_.Button4, PathOf(*out_));
    QCOMPARE(parent, windows_.Form2);
    QVERIFY(progressUp);
    VerifyDone(1);
  }
};

QTEST_MAIN(BatchExtractionTest)
#include "BatchExtractionTest.moc"
