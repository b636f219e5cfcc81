// The main window, driven through its real controls with test archives on
// disk and a dialog seam that answers in place of a person.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "ui/UiTestSupport.h"
#include "ui/WindowArchives.h"
#include "ui/qt/Gauge.h"
#include "ui/qt/MainFormUnit.h"
#include "ui/qt/MouseClickTree.h"
#include "ui/qt/ProgressUnit.h"
#include "ui/qt/ReportListView.h"
#include "ui/qt/Startup.h"
#include "ui/qt/untAbout.h"

using namespace brindle::ui;

using brindle::testing::ArchiveWriter;
using brindle::testing::Bytes;
using brindle::testing::BytesOf;
using brindle::testing::TempDir;
using brindle::testing::TestDirectory;
using brindle::testing::TestEntry;

namespace {

using windowtest::At;
using windowtest::EndsInsideTheNames;
using windowtest::Listed;
using windowtest::WithDirectoryCount;

// These are the texts expected after loading the archive that Listed() builds. A directory path
// stays one text with its backslash, and the names are Latin-1, so byte C9 has to go through
// fromLatin1 and not through the UTF-8 constructor.
const QStringList ListedTree = {"abc\\xyz1", "data", "empty", QString::fromLatin1("\xC9t\xC9")};
// One string per row in the form that Rows() gives. The rows cover the edges of the number
// columns: 00FF is padded to four hex digits, 10000 is wider than the padding, FFFFFFFF shows an
// offset as unsigned, and -5 shows a size as signed.
const QStringList ListedRows = {"Mixed.Case|Plain|00FF|10", "LZ.BIN|LZSS|10000|300",
                                QString::fromLatin1("\xC9T\xC9.TXT|LZSS|FFFFFFFF|-5")};

}  // namespace

// Each private slot is a test that starts with fresh windows, an empty temporary folder and empty
// dialog records. The usual path is to write an archive, load it with the real button, act on the
// tree or the list, and then compare the models, the labels and what dialogs_ recorded. Commands
// can outlast the event that starts them, so a test must wait with WaitForCommand before it looks
// at results.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Owns the main window. form_, controls_ and the pointers to the other windows only borrow from
  // it, so they dangle as soon as it is emptied.
  ApplicationWindows windows_;
  TForm1* form_ = nullptr;
  uitest::MainWindowControls controls_;
  // The form works with this very object: tests queue answers in it and read back what was shown,
  // opened or dragged. It must therefore stay in place as long as the windows live.
  uitest::FakeDialogs dialogs_;
  std::unique_ptr<TempDir> folder_;

  QString Write(const std::string& name, const Bytes& bytes) {
    return uitest::WriteArchive(*folder_, name, bytes);
  }

  // Presses "Load DAT", answers the file-open dialog with path and waits
  // until the load has ended.
  void Load(const QString& path) {
    // The answer must be queued before the click, because mouseClick delivers press and release
    // before it returns and the dialog is asked for on that path.
    dialogs_.openAnswers.push_back(path);
    QTest::mouseClick(controls_.Button2, Qt::LeftButton);
    // QVERIFY returns from this helper only. After a failure here the calling test still runs on,
    // so its later checks can fail as a consequence.
    QVERIFY(uitest::WaitForCommand(*form_));
  }

  // Reads the top level only, which is enough because a path such as abc\xyz1 is a single node and
  // not a nested pair.
  QStringList TreeTexts() const {
    QStringList texts;
    for (int i = 0; i < controls_.TreeView1->topLevelItemCount(); ++i) {
      texts << controls_.TreeView1->topLevelItem(i)->text(0);
    }
    return texts;
  }

  // Turns each row into one string such as "ONE|Plain|00FF|1", so that a whole list can be
  // compared at once and a failure prints readable rows.
  QStringList Rows() const {
    QStringList rows;
    const QAbstractItemModel& model = controls_.ListView1->Entries();
    for (int row = 0; row < model.rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < model.columnCount(); ++column) {
        // Empty cells at the end are dropped, but the first cell always stays: a row with a name
        // and three empty cells gives just the name, and a wholly empty row still counts as one
        // row.
        cells << model.index(row, column).data().toString();
      }
      while (cells.size() > 1 && cells.back().isEmpty()) cells.removeLast();
      rows << cells.join('|');
    }
    return rows;
  }

  // Clicks at the centre of the node as it is now laid out. The rectangle is in viewport
  // coordinates, so the click has to go to the viewport and not to the tree itself.
  void ClickNode(int position) {
    MouseClickTree* tree = controls_.TreeView1;
    const QRect node = tree->visualItemRect(tree->topLevelItem(position));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, node.center());
  }

  // Aims 5 pixels in from the bottom left corner. This is blank only while the nodes do not fill
  // the viewport, so a test that uses it needs an archive with few directories.
  void ClickBlankSpace() {
    QWidget* viewport = controls_.TreeView1->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, {5, viewport->height() - 5});
  }

  // Gives only the texts, in the order of the records. Comparing with an empty list proves that no
  // message was shown; a test that cares about the parent reads dialogs_.messages directly.
  QStringList Messages() const {
    QStringList texts;
    for (const auto& message : dialogs_.messages) texts << message.text;
    return texts;
  }

  // Hands the move straight to the viewport, so the result does not depend on where the real
  // pointer is. No button is held, which makes this a hover and not a drag.
  void MoveMouse(QWidget* viewport, const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
  }

 private slots:
  // Runs once before the first init(), and so before any window is created.
  void initTestCase() { SetUpApplication(); }

  // Runs before each test and before each row of a data-driven test. If the window is never
  // exposed, the check at the end fails and Qt Test skips the test body.
  void init() {
    folder_ = std::make_unique<TempDir>();
    // Assigned in place, so answers and records left by the previous test cannot leak into this
    // one.
    dialogs_ = {};
    windows_ = CreateWindows();
    form_ = windows_.Form1.get();
    // The controls are looked up in the new form, so this must follow CreateWindows(). The
    // pointers from the previous test are no longer valid.
    controls_ = uitest::MainWindowControls(*form_);
    form_->SetDialogs(dialogs_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
  }

  // The windows go first, while the dialog seam and the temporary folder they may still use exist.
  // Some tests have already emptied windows_ themselves; doing it again does no harm.
  void cleanup() {
    windows_ = {};
    form_ = nullptr;
    controls_ = {};
    folder_.reset();
  }

  void windowAndControlsAsLaidOut() {
    QCOMPARE(form_->windowTitle(), QString("Starvane Brindle! - by Quillon @ Tinkerfold"));
    QCOMPARE(form_->pos(), QPoint(203, 144));
    QCOMPARE(form_->size(), QSize(481, 307));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

    struct Control {
      const char* name;
      QRect place;
      const char* text;
      bool enabled;
      bool shown;
    };
    // Places are relative to the form. A null text means that the control has no caption to
    // compare. Label1 and Gauge1 share their corner and width, and the gauge starts hidden, so the
    // label is what shows when idle.
    const Control controls[] = {
        {"Label1", {248, 260, 141, 13}, "", true, true},
        {"Gauge1", {248, 260, 141, 16}, nullptr, true, false},
        {"ListView1", {204, 4, 269, 245}, nullptr, true, true},
        {"TreeView1", {8, 4, 189, 245}, nullptr, true, true},
        {"Button2", {8, 256, 75, 25}, "Load DAT", true, true},
        {"Button3", {396, 256, 75, 25}, "Exit", true, true},
        {"Button4", {88, 256, 75, 25}, "Extract folder", false, true},
        {"Button5", {168, 256, 75, 25}, "Extract file(s)", false, true},
        {"Button1", {396, 288, 75, 17}, "About...", true, true},
    };
    for (const Control& expected : controls) {
      auto* control = form_->findChild<QWidget*>(expected.name);
      QVERIFY2(control, expected.name);
      QVERIFY2(control->parentWidget() == form_, expected.name);
      QCOMPARE(control->geometry(), expected.place);
      QVERIFY2(control->isEnabled() == expected.enabled, expected.name);
      QVERIFY2(control->isVisible() == expected.shown, expected.name);
      // This also guards the casts below: a list, tree or gauge is neither a label nor a button,
      // and the second cast would give null for it.
      if (!expected.text) continue;
      const QString text = qobject_cast<QLabel*>(control)
                               ? qobject_cast<QLabel*>(control)->text()
                               : qobject_cast<QAbstractButton*>(control)->text();
      QCOMPARE(text, QString(expected.text));
    }
    // The check box's caption is never cut: a stand-in font wider than the
    // original widens the box into the free space before "About...".
    QCheckBox* box = form_->findChild<QCheckBox*>("CheckBox1");
    QVERIFY(box);
    QCOMPARE(box->text(), QString("Show extended information (slower navigation)"));
    QCOMPARE(box->pos(), QPoint(88, 288));
    QCOMPARE(box->height(), 13);
    QVERIFY(box->width() >= 241);
    QVERIFY(box->width() >= box->sizeHint().width());
    // right() is x + width - 1. With the box at 88 and the button at 396, the box may be at most
    // 308 pixels wide: 88 + 308 - 1 = 395.
    QVERIFY(box->geometry().right() < controls_.Button1->x());
    QVERIFY(box->isChecked());
    QVERIFY(controls_.Label1->alignment() & Qt::AlignHCenter);
    QCOMPARE(controls_.Gauge1->ForeColor(), QColor(Qt::blue));
    QCOMPARE(controls_.Gauge1->Position(), 0);

    // The gauge covers the label: it lies above it.
    const QObjectList children = form_->children();
    // Qt paints sibling widgets in the order of the children list, so a later child covers an
    // earlier one. Creating the gauge before the label would leave the label on top.
    QVERIFY(children.indexOf(controls_.Gauge1) > children.indexOf(controls_.Label1));

    ReportListView* list = controls_.ListView1;
    QStringList captions;
    QList<int> widths;
    for (int column = 0; column < list->model()->columnCount(); ++column) {
      captions << list->model()->headerData(column, Qt::Horizontal).toString();
      widths << list->columnWidth(column);
    }
    QCOMPARE(captions, QStringList({"FileName", "Type", "Offset", "Size"}));
    // The columns add up to 260 pixels, which fits into the list's width of 269.
    QCOMPARE(widths, QList<int>({100, 40, 60, 60}));
    QVERIFY(!list->header()->sectionsClickable());
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    // With a hover time this long, a resting pointer does not select a row during the other tests.
    // hotTracking lowers it to 20 to see the selection happen.
    QCOMPARE(list->HotTracking().HoverTime(), 120000);

    MouseClickTree* tree = controls_.TreeView1;
    QCOMPARE(tree->indentation(), 25);
    QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!tree->itemsExpandable());
    QCOMPARE(tree->selectionMode(), QAbstractItemView::SingleSelection);

    // The selection stays visible without the focus.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(list), static_cast<QAbstractItemView*>(tree)}) {
      const QPalette palette = view->palette();
      QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight),
               palette.color(QPalette::Active, QPalette::Highlight));
    }
  }

  // Walks the focus chain once round, starting from the list. The chain is a ring, so the loop
  // ends when it reaches the list again.
  void tabOrder() {
    const QStringList expected = {"ListView1", "TreeView1", "Button2",   "Button3",
                                  "Button4",   "Button5",   "CheckBox1", "Button1"};
    // Disabled buttons take no focus; enable them to see their place.
    controls_.Button4->setEnabled(true);
    controls_.Button5->setEnabled(true);
    QStringList order;
    QWidget* widget = controls_.ListView1;
    do {
      // The chain also holds inner widgets such as viewports and headers. The parent test leaves
      // them out, so only the form's direct children are compared.
      if (widget->focusPolicy() & Qt::TabFocus && widget->parentWidget() == form_) {
        order << widget->objectName();
      }
      widget = widget->nextInFocusChain();
    } while (widget != controls_.ListView1);
    QCOMPARE(order, expected);
  }

  // Examines the form's actual file dialog and then runs it through RealDialogs(), unlike the
  // other tests, where the fake seam answers.
  void realOpenDialog() {
    QFileDialog* dialog = form_->findChild<QFileDialog*>("OpenDialog1");
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QString("Open Dunmarrow 1 DAT"));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog->defaultSuffix(), QString("dat"));
    QVERIFY(dialog->isSizeGripEnabled());
    // The rest of this test depends on it: the combo box, the name field and the file model are
    // found as child objects, which exist only in Qt's own dialog.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));

    // Two filters, shown by their names only.
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(types);
    QCOMPARE(types->count(), 2);
    QCOMPARE(types->itemText(0), QString("Dunmarrow 1 DAT Files"));
    QCOMPARE(types->itemText(1), QString("All Files"));

    // The first filter finds archives whatever the case of their extension.
    const QString archive = Write("GAME.DAT", Listed().Build());
    Write("game.dat", Listed().Build());
    Write("notes.txt", {});
    Write("README", {});
    dialog->setDirectory(QString::fromStdString(folder_->path().string()));
    auto* files = dialog->findChild<QFileSystemModel*>();
    QVERIFY(files);
    // Lists what the dialog's file model holds for its current directory, after filtering. The
    // result is sorted so that the dialog's own sort order does not matter; capitals come before
    // small letters, which puts README before game.dat.
    auto shown = [&] {
      QStringList names;
      const QModelIndex root = files->index(dialog->directory().absolutePath());
      for (int row = 0; row < files->rowCount(root); ++row) {
        const QModelIndex index = files->index(row, 0, root);
        names << index.data().toString();
      }
      names.sort();
      return names;
    };
    dialog->selectNameFilter(dialog->nameFilters().at(0));
    // The model reads the directory in the background, so the names appear only after some turns
    // of the event loop. A plain comparison could run too early.
    QTRY_COMPARE(shown(), QStringList({"GAME.DAT", "game.dat"}));
    dialog->selectNameFilter(dialog->nameFilters().at(1));
    QTRY_COMPARE(shown(), QStringList({"GAME.DAT", "README", "game.dat", "notes.txt"}));
    dialog->selectNameFilter(dialog->nameFilters().at(0));

    // Run for real: confirming a file returns it; cancelling returns nothing.
    uitest::WhenModalShows([&](QWidget*) {
      if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(archive);
      // accept() is protected in QFileDialog but public in QDialog, so the cast makes the call
      // possible. It is virtual, so the file dialog's own version still runs.
      static_cast<QDialog*>(dialog)->accept();
      // If the name was not accepted, the dialog stays open and would block for ever. Rejecting it
      // lets the comparison below fail instead.
      if (dialog->isVisible()) dialog->reject();
    });
    QCOMPARE(RealDialogs().RunOpenDialog(*dialog), archive);
    uitest::WhenModalShows([&](QWidget*) { dialog->reject(); });
    QCOMPARE(RealDialogs().RunOpenDialog(*dialog), QString());
  }

  void loadShowsTheDirectoriesWhileTheProgressWindowIsUp() {
    struct Seen {
      bool progressShown;
      int maximum;
    };
    QList<Seen> seen;
    // Must be connected before the load, as it samples the progress window at the moment each node
    // arrives. The lambda refers to a local list and stays connected until cleanup() destroys the
    // tree, so no rows may be inserted after the test returns.
    connect(controls_.TreeView1->model(), &QAbstractItemModel::rowsInserted, this, [&] {
      seen.append({windows_.Form2->isVisible(), controls_.Form2Gauge1->Max()});
    });

    Load(Write("listed.dat", Listed().Build()));
    QCOMPARE(dialogs_.openDialogRuns, 1);
    QCOMPARE(Messages(), QStringList());
    QCOMPARE(TreeTexts(), ListedTree);
    // One signal per node shows that the nodes were added one at a time and not in a single batch.
    QCOMPARE(seen.size(), 4);
    for (const Seen& node : seen) {
      QVERIFY(node.progressShown);
      // The archive has four directories, so there are 4 names + 4 blocks = 8 steps, and the
      // maximum is already set when the first node appears.
      QCOMPARE(node.maximum, 8);  // one step per name and one per block
    }
    QVERIFY(!windows_.Form2->isVisible());
    // The gauge keeps its final position after the window is hidden, so it can still be checked
    // here.
    QCOMPARE(controls_.Form2Gauge1->Position(), 8);
    QVERIFY(controls_.Button4->isEnabled());
    QVERIFY(controls_.Button5->isEnabled());
    QVERIFY(form_->Archive().Loaded());
    // Loading selects no node, and so the list stays empty until the user asks for a directory.
    QCOMPARE(controls_.TreeView1->SelectedPosition(), -1);
    QVERIFY(controls_.ListView1->Entries().rowCount() == 0);
  }

  void clickListsTheDirectoryWithTheGaugeOverTheLabel() {
    Load(Write("listed.dat", Listed().Build()));
    struct Seen {
      QString label;
      bool gaugeShown;
      int maximum;
      int position;
    };
    QList<Seen> seen;
    // Samples the label and the gauge while the rows are being added; once ClickNode returns, both
    // have already been set back.
    connect(&controls_.ListView1->Entries(), &QAbstractItemModel::rowsInserted, this, [&] {
      seen.append({controls_.Label1->text(), controls_.Gauge1->isVisible(), controls_.Gauge1->Max(),
                   controls_.Gauge1->Position()});
    });

    ClickNode(0);
    QCOMPARE(Rows(), ListedRows);
    QCOMPARE(seen.size(), 3);
    for (int k = 0; k < seen.size(); ++k) {
      QCOMPARE(seen[k].label, QString("Clearing list..."));
      QVERIFY(seen[k].gaugeShown);
      QCOMPARE(seen[k].maximum, 3);
      // The gauge has moved on before the row's signal arrives: it reads 1 at the first of the
      // three rows and 3 at the last.
      QCOMPARE(seen[k].position, k + 1);
    }
    QCOMPARE(controls_.Label1->text(), QString("3 files in this folder"));
    QVERIFY(!controls_.Gauge1->isVisible());
    QCOMPARE(controls_.Gauge1->Position(), 0);

    ClickNode(1);
    // ONE and TWO follow the 10 bytes of Mixed.Case in the data.
    const auto data = static_cast<qulonglong>(Listed().LayoutOf().dataStart);
    // Follows the Offset column: capital hex digits, padded to at least four and never cut. 255
    // gives 00FF, and 65536 gives 10000.
    auto offset = [](qulonglong at) {
      return QString::number(at, 16).toUpper().rightJustified(4, '0');
    };
    // ONE starts 10 bytes into the data and is 1 byte long, so TWO starts at 11. TWO is empty but
    // still gets a row and an offset.
    QCOMPARE(Rows(), QStringList({"ONE|Plain|" + offset(data + 10) + "|1",
                                  "TWO|Plain|" + offset(data + 11) + "|0"}));
    QCOMPARE(controls_.Label1->text(), QString("2 files in this folder"));

    // An empty directory must still clear the rows of the one before it and report its count of 0.
    ClickNode(2);
    QCOMPARE(Rows(), QStringList());
    QCOMPARE(controls_.Label1->text(), QString("0 files in this folder"));
    QCOMPARE(Messages(), QStringList());
  }

  void onlyAMouseClickLists() {
    Load(Write("listed.dat", Listed().Build()));
    ClickNode(1);
    // Kept for comparison: these rows belong to node 1, so they differ from what node 0 would
    // list.
    const QStringList dataRows = Rows();

    // The keyboard moves the selection, and the list stays as it is.
    controls_.TreeView1->setFocus();
    QTest::keyClick(controls_.TreeView1, Qt::Key_Up);
    QCOMPARE(controls_.TreeView1->SelectedPosition(), 0);
    QCOMPARE(Rows(), dataRows);

    // A click on blank space lists the node selected at that moment.
    ClickBlankSpace();
    QCOMPARE(controls_.TreeView1->SelectedPosition(), 0);
    QCOMPARE(Rows(), ListedRows);

    // Other buttons do not list.
    ClickNode(1);
    QTest::mouseClick(
        controls_.TreeView1->viewport(), Qt::RightButton, {},
        controls_.TreeView1->visualItemRect(controls_.TreeView1->topLevelItem(0)).center());
    QCOMPARE(controls_.TreeView1->SelectedPosition(), 1);
    QCOMPARE(Rows(), dataRows);
  }

  void archiveWithoutDirectoriesLoads() {
    Load(Write("none.dat", WithDirectoryCount(0)));
    QCOMPARE(TreeTexts(), QStringList());
    QVERIFY(controls_.Button4->isEnabled());
    QVERIFY(controls_.Button5->isEnabled());
    QVERIFY(!windows_.Form2->isVisible());
    // With no names and no blocks the maximum is 0, and the percentage must come out as 0% and not
    // as a division by zero.
    QCOMPARE(controls_.Form2Gauge1->Max(), 0);
    QCOMPARE(controls_.Form2Gauge1->PercentText(), QString("0%"));
  }

  // Dropping one local file on the window loads it; a drag of anything else
  // is refused as it enters.
  void droppedFileLoads() {
    // Sends a drag of urls into the window and, if it is taken, drops it;
    // whether the window took the drag.
    auto dragAndDrop = [this](const QList<QUrl>& urls) {
      // The drag events hold only a pointer to this object, so it must outlive both of them; it
      // does, as it lives until the lambda returns.
      QMimeData data;
      data.setUrls(urls);
      QDragEnterEvent enter({10, 10}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(form_, &enter);
      // A refused drag ends here without a drop, as it would on a real desktop.
      if (!enter.isAccepted()) return false;
      QDropEvent drop({10, 10}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(form_, &drop);
      // An accepted drop starts a load, so the result is true only once that command has ended as
      // well.
      return drop.isAccepted() && uitest::WaitForCommand(*form_);
    };
    const QString listed = Write("listed.dat", Listed().Build());
    const QString other = Write("other.dat", Listed().Build());
    // The refused cases are no URL, two local files and a URL that is not local. The tree must
    // still be empty after all three.
    QVERIFY(!dragAndDrop({}));
    QVERIFY(!dragAndDrop({QUrl::fromLocalFile(listed), QUrl::fromLocalFile(other)}));
    QVERIFY(!dragAndDrop({QUrl("https://example.com/listed.dat")}));
    QVERIFY(TreeTexts().isEmpty());

    QVERIFY(dragAndDrop({QUrl::fromLocalFile(listed)}));
    QCOMPARE(TreeTexts(), ListedTree);
    QVERIFY(controls_.Button4->isEnabled());
    QCOMPARE(dialogs_.openDialogRuns, 0);

    // A missing file gets "Load DAT"'s report.
    QVERIFY(dragAndDrop(
        {QUrl::fromLocalFile(QString::fromStdString((folder_->path() / "gone.dat").string()))}));
    QCOMPARE(Messages(), QStringList({"File not found."}));
    QCOMPARE(dialogs_.messages[0].parent, windows_.Form2);
    // The failed load has also removed the nodes of the archive that was loaded before it.
    QVERIFY(TreeTexts().isEmpty());
  }

  // A double click writes its row's entry into the window's own temporary
  // folder, as "Extract file(s)" writes it, and hands that file to the
  // desktop; the folder goes with the window. A name the extraction refuses
  // is refused here too, and nothing is opened.
  void doubleClickOpensTheEntryFromAPrivateFolder() {
    // The rows are 0 for ONE.TXT, 1 for TWO.BIN and 2 for the refused name "..". TWO.BIN holds a
    // line break pair and byte FF, so a text conversion on the way to disk would show.
    ArchiveWriter archive;
    archive.Add({"Data",
                 {TestEntry::Plain("ONE.TXT", BytesOf("first entry")),
                  TestEntry::Plain("TWO.BIN", BytesOf("second\r\nentry\xff")),
                  TestEntry::Plain("..", BytesOf("escape"))}});
    Load(Write("open.dat", archive.Build()));
    ClickNode(0);
    QCOMPARE(controls_.ListView1->model()->rowCount(), 3);

    auto doubleClickRow = [this](int row) {
      QWidget* viewport = controls_.ListView1->viewport();
      const QRect rect =
          controls_.ListView1->visualRect(controls_.ListView1->model()->index(row, 0));
      // A real double click: a press and release, then the second press.
      QTest::mouseClick(viewport, Qt::LeftButton, {}, rect.center());
      QTest::mouseDClick(viewport, Qt::LeftButton, {}, rect.center());
      QVERIFY(uitest::WaitForCommand(*form_));
    };
    doubleClickRow(1);
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(dialogs_.openedUrls.size(), 1);
    const QString opened = dialogs_.openedUrls[0].toLocalFile();
    QCOMPARE(QFileInfo(opened).fileName(), QString("TWO.BIN"));
    QFile file(opened);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("second\r\nentry\xff"));
    file.close();
    const QString folder = QFileInfo(opened).absolutePath();
    QVERIFY(!folder.startsWith(QString::fromStdString(folder_->path().string())));
    // The mask keeps only the read bits for group and others, and neither may be set: other users
    // cannot list the extracted files.
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"TWO.BIN"}));

    // The refused name gives a message, leaves the count of opened URLs at 1 and adds no file to
    // the folder.
    doubleClickRow(2);
    QCOMPARE(Messages(), QStringList({"Could not extract the file!"}));
    QCOMPARE(dialogs_.openedUrls.size(), 1);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"TWO.BIN"}));

    doubleClickRow(0);
    QCOMPARE(dialogs_.openedUrls.size(), 2);
    // The second entry lands in the same folder as the first, so one folder serves all double
    // clicks of a window.
    QCOMPARE(dialogs_.openedUrls[1].toLocalFile(), folder + "/ONE.TXT");

    // The desktop has no program for it: no failure is shown, and the
    // folder that holds it is offered and shown.
    dialogs_.urlsOpen = {false};
    dialogs_.questionAnswers = {true};
    doubleClickRow(0);
    QCOMPARE(Messages(), QStringList({"Could not extract the file!"}));
    QCOMPARE(dialogs_.questions,
             QStringList({"Open: ONE.TXT: no program is set to open files of this type.\nShow "
                          "the folder that holds it?"}));
    // Two URLs were recorded before. The failed attempt at ONE.TXT is recorded as well, at index
    // 2, and the folder follows at index 3.
    QCOMPARE(dialogs_.openedUrls.size(), 4);
    QCOMPARE(dialogs_.openedUrls[3].toLocalFile(), folder);

    // The windows are destroyed inside the test so that the removal of the folder can be seen. The
    // borrowed pointers are cleared with them.
    windows_ = {};
    form_ = nullptr;
    controls_ = {};
    QVERIFY(!QFileInfo::exists(folder));
  }

  // Selected rows dragged out of the list: their entries are written into
  // a new folder inside the window's private folder, as "Extract file(s)"
  // writes them, and exactly those files are dragged. A selection holding a
  // refused name fails as the batch fails, and nothing is dragged.
  void dragOutCarriesTheSelectedEntriesAsFiles() {
    const Bytes third = BytesOf("third, packed, and packed again, packed");
    ArchiveWriter archive;
    // The rows are 0 ONE.TXT, 1 TWO.BIN, 2 the refused "..", 3 THREE.TXT, which is packed, and 4 a
    // name with the Latin-1 byte C9. The numbers below refer to this order.
    archive.Add({"Data",
                 {TestEntry::Plain("ONE.TXT", BytesOf("first entry")),
                  TestEntry::Plain("TWO.BIN", BytesOf("second\r\nentry\xff")),
                  TestEntry::Plain("..", BytesOf("escape")),
                  TestEntry::Chunked("THREE.TXT", brindle::testing::LzssChunks(third),
                                     static_cast<std::int32_t>(third.size())),
                  TestEntry::Plain("CAF\xC9.TXT", BytesOf("Latin-1 name"))}});
    Load(Write("drag.dat", archive.Build()));
    ClickNode(0);
    ReportListView* list = controls_.ListView1;
    QWidget* viewport = list->viewport();
    auto rowCentre = [&](int row) {
      return list->visualRect(list->model()->index(row, 0)).center();
    };
    auto dragFrom = [&](int row) {
      // A press on a selected row and a move past the drag distance, with
      // the button held.
      const QPoint from = rowCentre(row);
      // A plain press on a row that is already selected keeps the whole selection until release,
      // so several rows can be dragged. On an unselected row it would replace the selection.
      QTest::mousePress(viewport, Qt::LeftButton, {}, from);
      // Both moves lie beyond the distance at which Qt starts a drag. If that distance is 10
      // pixels, they are 15 and 30 pixels from the press.
      QTest::mouseMove(viewport, from + QPoint(QApplication::startDragDistance() + 5, 0));
      QTest::mouseMove(viewport, from + QPoint(2 * QApplication::startDragDistance() + 10, 0));
      // The entries are written by a command, so the test waits for it before it releases the
      // button and reads the files.
      QVERIFY(uitest::WaitForCommand(*form_));
      QTest::mouseRelease(viewport, Qt::LeftButton, {}, from);
    };
    // A dragged file by the bytes of its path: a receiver decodes the URL's
    // percent-encoding to the file system's bytes.
    auto pathOf = [](const QUrl& url) {
      if (url.scheme() != "file") return QByteArray();
      // Works on bytes because a lone C9 is not valid UTF-8: "CAF%C9.TXT" becomes CAF, the byte C9
      // and .TXT. Going through a QString path could change that byte.
      return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    };
    auto contentsOf = [](const QByteArray& path) {
      // The standard stream takes the path as raw bytes, so the Latin-1 name reaches the file
      // system unchanged. Binary mode keeps the contents exact.
      std::ifstream file(path.toStdString(), std::ios::binary);
      return QByteArray::fromStdString(
          std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    };

    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(0));
    // The plain click before this one selects row 0 alone; Control then adds rows 3 and 4 without
    // dropping it.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(3));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(4));
    dragFrom(3);
    QCOMPARE(Messages(), QStringList());
    QCOMPARE(dialogs_.draggedFiles.size(), 1);
    // The map is sorted by name, so the comparison does not depend on the order in which the files
    // are dragged.
    QMap<QByteArray, QByteArray> contents;
    for (const QUrl& url : dialogs_.draggedFiles[0]) {
      const QByteArray path = pathOf(url);
      contents[path.mid(path.lastIndexOf('/') + 1)] = contentsOf(path);
    }
    QCOMPARE(contents.keys(), QList<QByteArray>({"CAF\xC9.TXT", "ONE.TXT", "THREE.TXT"}));
    QCOMPARE(contents["ONE.TXT"], QByteArray("first entry"));
    QCOMPARE(contents["THREE.TXT"], QByteArray("third, packed, and packed again, packed"));
    QCOMPARE(contents["CAF\xC9.TXT"], QByteArray("Latin-1 name"));
    const QByteArray firstPath = pathOf(dialogs_.draggedFiles[0][0]);
    const QString folder = QFile::decodeName(firstPath.left(firstPath.lastIndexOf('/')));
    QVERIFY(!folder.startsWith(QString::fromStdString(folder_->path().string())));
    QVERIFY(windows_.Form2->isHidden());

    // A second drag of another selection carries only its own files.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(1));
    dragFrom(1);
    QCOMPARE(dialogs_.draggedFiles.size(), 2);
    QCOMPARE(dialogs_.draggedFiles[1].size(), 1);
    QVERIFY(pathOf(dialogs_.draggedFiles[1][0]).endsWith("/TWO.BIN"));

    // Adds ".." to the selected TWO.BIN. One refused name stops the whole drag, so the count of
    // drags stays at 2 although TWO.BIN alone would be fine.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(2));
    dragFrom(2);
    QCOMPARE(Messages(), QStringList({"Could not extract the file!"}));
    QCOMPARE(dialogs_.draggedFiles.size(), 2);

    // The private folder goes with the window.
    windows_ = {};
    form_ = nullptr;
    controls_ = {};
    QVERIFY(!QFileInfo::exists(folder));
  }

  // Enter presses the focused button, as Space does.
  void enterPressesTheFocusedButton_data() {
    // Qt has separate key codes for the main Return key and for Enter on the keypad, so each needs
    // its own row.
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
  }
  void enterPressesTheFocusedButton() {
    QFETCH(int, key);
    controls_.Button1->setFocus();
    QTest::keyClick(controls_.Button1, Qt::Key(key));
    QCOMPARE(dialogs_.modals, QList<QDialog*>({windows_.frmAbout}));

    controls_.Button2->setFocus();
    QTest::keyClick(controls_.Button2, Qt::Key(key));
    QCOMPARE(dialogs_.openDialogRuns, 1);

    // A disabled button stays unpressed.
    QTest::keyClick(controls_.Button4, Qt::Key(key));
    QCOMPARE(dialogs_.messages.size(), 0);
    QCOMPARE(dialogs_.modals.size(), 1);
  }

  // A person at the keyboard moves to a node with the arrow keys and lists
  // it with Enter or Space.
  void enterOrSpaceOnANodeListsIt_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
  }
  void enterOrSpaceOnANodeListsIt() {
    QFETCH(int, key);
    Load(Write("listed.dat", Listed().Build()));
    MouseClickTree* tree = controls_.TreeView1;
    tree->setFocus();
    // Makes node 0 current without a mouse click, so nothing is listed yet and Down then moves to
    // node 1.
    tree->setCurrentItem(tree->topLevelItem(0));
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(Rows(), QStringList());  // an arrow key does not list

    QTest::keyClick(tree, Qt::Key(key));
    QCOMPARE(tree->SelectedPosition(), 1);
    QCOMPARE(Rows().size(), 2);
    QCOMPARE(controls_.Label1->text(), QString("2 files in this folder"));
    QCOMPARE(Messages(), QStringList());
  }

  // Only a regular file is opened as an archive: a named pipe would keep
  // the open waiting for a writer for ever.
  void aNamedPipeIsRefusedAtOnce() {
    const std::string pipe = (folder_->path() / "pipe.dat").string();
    // No process opens the pipe for writing, so a plain blocking open for reading would never
    // return, and the load would not end.
    QVERIFY(::mkfifo(pipe.c_str(), 0600) == 0);
    Load(QString::fromStdString(pipe));
    QCOMPARE(Messages(), QStringList({"Not a regular file (a pipe, device or socket cannot be "
                                      "read as an archive)"}));
    QVERIFY(!form_->Archive().Loaded());
    QVERIFY(!windows_.Form2->isVisible());
    QVERIFY(!controls_.Button4->isEnabled());
  }

  void aboutShowsTheAboutBoxModally() {
    QTest::mouseClick(controls_.Button1, Qt::LeftButton);
    // The fake seam only records the dialog, so the click returns without anyone closing the box.
    QCOMPARE(dialogs_.modals, QList<QDialog*>({windows_.frmAbout}));
  }

  void exitClosesTheArchiveAndEndsTheProgram() {
    Load(Write("listed.dat", Listed().Build()));
    QVERIFY(form_->Archive().Loaded());
    QTimer guard;
    guard.setSingleShot(true);
    // A safeguard against a loop that never ends: after 10 seconds exec() returns 1, and the
    // comparison with 0 fails instead of the test hanging.
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    // The click is queued so that it happens once exec() is running; a quit requested before the
    // loop starts would have no effect.
    QTimer::singleShot(0, controls_.Button3, [this] { controls_.Button3->click(); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form_->Archive().Loaded());
    QCOMPARE(Messages(), QStringList());
  }

  // A failed load must leave no hidden progress window or running command that keeps the program
  // alive after its main window closes.
  void closingTheMainWindowAfterAFailedLoadEndsTheProgram() {
    Load(Write("short.dat", EndsInsideTheNames()));
    QVERIFY(!windows_.Form2->isVisible());
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    QTimer::singleShot(0, form_, [this] { form_->close(); });
    QCOMPARE(QApplication::exec(), 0);
  }

  void hotTracking() {
    Load(Write("listed.dat", Listed().Build()));
    ClickNode(0);
    ReportListView* list = controls_.ListView1;
    QWidget* viewport = list->viewport();
    const QRect second = list->visualRect(list->model()->index(1, 0));

    MoveMouse(viewport, second.center());
    QCOMPARE(list->HotTracking().HotRow(), 1);
    QCOMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
    // initStyleOption is protected in the delegate. The using declarations make it and the
    // constructors available here, so the style can be checked without painting.
    struct Probe : HotTrackDelegate {
      using HotTrackDelegate::HotTrackDelegate;
      using HotTrackDelegate::initStyleOption;
    } probe(list->HotTracking(), nullptr);
    QStyleOptionViewItem option;
    // Asks for column 2 while the pointer is over column 0's row, so the underline must cover the
    // whole row.
    probe.initStyleOption(&option, list->model()->index(1, 2));
    QVERIFY(option.font.underline());
    // Reset, so that the underline set for the hot row cannot carry over into the check of row 0.
    option = {};
    probe.initStyleOption(&option, list->model()->index(0, 0));
    QVERIFY(!option.font.underline());

    // Resting on the row selects it once the hover time has passed.
    QVERIFY(!list->selectionModel()->isRowSelected(1, {}));
    list->HotTracking().SetHoverTime(20);
    // One pixel further is still the same row, but it gives the list a new move event after the
    // hover time was changed.
    MoveMouse(viewport, second.center() + QPoint(1, 0));
    QTRY_VERIFY(list->selectionModel()->isRowSelected(1, {}));
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewport, &leave);
    // -1 means that no row is hot once the pointer has left.
    QCOMPARE(list->HotTracking().HotRow(), -1);
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);

    // The tree tracks too, without selecting.
    MouseClickTree* tree = controls_.TreeView1;
    MoveMouse(tree->viewport(), tree->visualItemRect(tree->topLevelItem(2)).center());
    QCOMPARE(tree->HotTracking().HotRow(), 2);
    QCOMPARE(tree->HotTracking().HoverTime(), 0);
    QCOMPARE(tree->viewport()->cursor().shape(), Qt::PointingHandCursor);
  }

  void sampleArchiveAndPicture() {
    Load(BRINDLE_SAMPLE_ARCHIVE);
    QCOMPARE(Messages(), QStringList());
    QCOMPARE(TreeTexts(), QStringList({"docs", "levels\\forest", "sounds", "empty"}));
    ClickNode(0);
    QStringList kinds;
    // Keeps the first two fields, name and type. Offsets and sizes are left out of this
    // comparison.
    for (const QString& row : Rows()) kinds << row.section('|', 0, 1);
    QCOMPARE(kinds, QStringList({"README.TXT|Plain", "CHRONICLE.TXT|LZSS", "NOTES.TXT|LZSS",
                                 "MIXED.TXT|LZSS"}));
    ClickNode(2);
    QCOMPARE(controls_.Label1->text(), QString("40 files in this folder"));

    // Two rows selected, the pointer resting on a third.
    ReportListView* list = controls_.ListView1;
    // Select adds to the selection without clearing it, so the second call keeps this row. Rows
    // widens the single index to the full row.
    list->selectionModel()->select(list->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    MoveMouse(list->viewport(), list->visualRect(list->model()->index(5, 0)).center());
    uitest::SavePicture(*form_, "main-window.png");
  }
};

// Creates the application object and runs the private slots in the order they are declared. The
// include after it is needed because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
