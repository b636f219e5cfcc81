// Editing in the main window, through its real controls: the context menus
// of the list and the tree, Delete and Ctrl+S, the marks of pending changes,
// files dropped on the list, the close box, and a whole edit saved as a new
// archive and read back. The logic's own rules are tested with fake faces;
// here it is what the window shows and where its input goes.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <map>
#include <string>

#include "archive/ByteSink.h"
#include "archive/Hooks.h"
#include "archive/TransferBuffer.h"
#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveState.h"
#include "support/ArchiveWriter.h"
#include "ui/UiTestSupport.h"
#include "ui/WindowArchives.h"
#include "ui/qt/DialogSeam.h"
#include "ui/qt/MainFormUnit.h"
#include "ui/qt/MouseClickTree.h"
#include "ui/qt/ReportListView.h"
#include "ui/qt/Startup.h"

using namespace brindle::ui;

using brindle::testing::Bytes;
using brindle::testing::BytesOf;
using brindle::testing::TempDir;
using MenuLine = uitest::FakeDialogs::MenuLine;

namespace {

const QKeySequence kDelete(Qt::Key_Delete);
const QKeySequence kCtrlS(Qt::CTRL | Qt::Key_S);

QList<MenuLine> ListMenu(bool rowItems, bool saveAndDiscard) {
  return {{"Open", rowItems, {}},
          {"Extract...", rowItems, {}},
          {"Replace with file...", rowItems, {}},
          {"Remove", rowItems, kDelete},
          {"-", true, {}},
          {"Save as new archive...", saveAndDiscard, kCtrlS},
          {"Discard changes", saveAndDiscard, {}}};
}

QList<MenuLine> TreeMenu(bool addFiles, bool saveAndDiscard) {
  return {{"Add files...", addFiles, {}},
          {"New directory...", true, {}},
          {"Verify archive", true, {}},
          {"-", true, {}},
          {"Save as new archive...", saveAndDiscard, kCtrlS},
          {"Discard changes", saveAndDiscard, {}}};
}

// Every entry of an archive on disk, by directory name and entry name, with
// the bytes it extracts to.
using ArchiveContents = std::map<std::string, std::map<std::string, Bytes>>;

struct CollectingSink final : brindle::ByteSink {
  Bytes bytes;
  void Write(const std::uint8_t* data, std::size_t count) override {
    bytes.insert(bytes.end(), data, data + count);
  }
};

ArchiveContents ReadArchive(const QString& path) {
  brindle::ArchiveState state;
  brindle::NoProgress progress;
  brindle::NoDirectoryDisplay display;
  state.LoadIndex(QFile::encodeName(path).toStdString(), progress, display);
  ArchiveContents contents;
  brindle::TransferBuffer buffer;
  for (std::int32_t i = 0; i < state.DirectoryCount(); ++i) {
    auto& entries = contents[state.Index().Name(i)];
    state.ForEachEntry(i, [&](const brindle::WalkedEntry& entry) {
      CollectingSink sink;
      state.Archive().Seek(entry.record.Offset);
      brindle::ExtractEntryTo(state.Archive(), sink, entry.record.Size, entry.record.Type, buffer);
      entries[entry.record.FileName] = sink.bytes;
    });
  }
  return contents;
}

}  // namespace

class EditingTest : public QObject {
  Q_OBJECT

 private:
  ApplicationWindows windows_;
  TForm1* form_ = nullptr;
  uitest::MainWindowControls controls_;
  uitest::FakeDialogs dialogs_;
  std::unique_ptr<TempDir> folder_;

  QString Write(const std::string& name, const Bytes& bytes) {
    return uitest::WriteArchive(*folder_, name, bytes);
  }

  // Loads through "Load DAT". The keys need the window active again once
  // the progress window has gone, as the window manager makes it.
  void Load(const QString& path) {
    dialogs_.openAnswers.push_back(path);
    QTest::mouseClick(controls_.Button2, Qt::LeftButton);
    QVERIFY(uitest::WaitForCommand(*form_));
    Activate();
  }

  void Activate() {
    // The progress window's going is handled first, or it takes the
    // activation back.
    QTest::qWait(1);
    form_->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == form_);
  }

  QPoint NodeCentre(int node) const {
    MouseClickTree* tree = controls_.TreeView1;
    return tree->visualItemRect(tree->topLevelItem(node)).center();
  }

  QPoint RowCentre(int row) const {
    ReportListView* list = controls_.ListView1;
    return list->visualRect(list->model()->index(row, 0)).center();
  }

  void ClickNode(int node) {
    QTest::mouseClick(controls_.TreeView1->viewport(), Qt::LeftButton, {}, NodeCentre(node));
  }

  void ClickRow(int row) {
    QTest::mouseClick(controls_.ListView1->viewport(), Qt::LeftButton, {}, RowCentre(row));
  }

  // The right button at a point of a view's viewport, as the window system
  // delivers it: the press, then the context menu event.
  void RightClick(QAbstractItemView* view, const QPoint& at) {
    QWidget* viewport = view->viewport();
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &menu);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
  }

  // The menu key, with the focus in a view.
  void MenuKey(QAbstractItemView* view) {
    view->setFocus();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, {}, view->mapToGlobal(QPoint()));
    QCoreApplication::sendEvent(view, &menu);
  }

  // Chooses an item from the menu the right button opens at a point.
  void Choose(const QString& item, QAbstractItemView* view, const QPoint& at) {
    dialogs_.menuChoices.push_back(item);
    RightClick(view, at);
  }

  void PressCtrlS() { QTest::keyClick(form_, Qt::Key_S, Qt::ControlModifier); }

  // Delete, with the focus in the list.
  void PressDelete() {
    controls_.ListView1->setFocus();
    QTest::keyClick(controls_.ListView1, Qt::Key_Delete);
  }

  QStringList RowTexts() const {
    QStringList names;
    const QAbstractItemModel& model = controls_.ListView1->Entries();
    for (int row = 0; row < model.rowCount(); ++row) names << model.index(row, 0).data().toString();
    return names;
  }

  // How each row is marked: "-" none, "i" italics, "s" struck through, by
  // the font its cells get (the same in every column).
  QString Marks() const {
    QString marks;
    const QAbstractItemModel& model = controls_.ListView1->Entries();
    for (int row = 0; row < model.rowCount(); ++row) {
      QString mark;
      for (int column = 0; column < model.columnCount(); ++column) {
        const QVariant font = model.index(row, column).data(Qt::FontRole);
        const QString cell = !font.isValid()                          ? "-"
                             : qvariant_cast<QFont>(font).italic()    ? "i"
                             : qvariant_cast<QFont>(font).strikeOut() ? "s"
                                                                      : "?";
        if (column > 0 && cell != mark) return "mixed in row " + QString::number(row);
        mark = cell;
      }
      marks += mark;
    }
    return marks;
  }

  QString Tip(int row) const {
    return controls_.ListView1->Entries().index(row, 0).data(Qt::ToolTipRole).toString();
  }

  QStringList Messages() const {
    QStringList texts;
    for (const auto& message : dialogs_.messages) texts << message.text;
    return texts;
  }

  // Sends a drag of urls to a point of the window, moves it there and, if
  // that place takes it, drops it: whether the drop was taken.
  bool DropUrls(const QList<QUrl>& urls, const QPoint& at) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form_, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form_, &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form_, &drop);
    return drop.isAccepted();
  }

  bool DropFiles(const QStringList& paths, const QPoint& at) {
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    return DropUrls(urls, at);
  }

  QPoint OnTheList() const { return controls_.ListView1->geometry().center(); }
  QPoint OnTheTree() const { return controls_.TreeView1->geometry().center(); }

  QString WriteFile(const std::string& name, const Bytes& bytes) {
    const auto path = *folder_ / name;
    brindle::testing::WriteFile(path, bytes);
    return QString::fromStdString(path.string());
  }

 private slots:
  void initTestCase() { SetUpApplication(); }

  void init() {
    folder_ = std::make_unique<TempDir>();
    dialogs_ = {};
    windows_ = CreateWindows();
    form_ = windows_.Form1.get();
    controls_ = uitest::MainWindowControls(*form_);
    form_->SetDialogs(dialogs_);
    form_->show();
    Activate();
  }

  void cleanup() {
    windows_ = {};
    form_ = nullptr;
    controls_ = {};
    folder_.reset();
  }

  // Both menus hold the logic's items, enabled as it says, with the keys
  // of Remove and Save beside them; they open at the pointer, or for the
  // menu key under the current row or the selected node. The right button
  // on a node selects it without listing it.
  void menusShowTheLogicsItemsWhereAskedFor() {
    // Nothing loaded: nothing to edit.
    MenuKey(controls_.ListView1);
    QCOMPARE(dialogs_.menus.size(), 1);
    QCOMPARE(dialogs_.menus[0], ListMenu(false, false));

    Load(Write("listed.dat", windowtest::Listed().Build()));
    ClickNode(0);
    const QStringList listed = RowTexts();
    QCOMPARE(listed.size(), 3);

    // The right button on a row selects it, and the row's items come on.
    ReportListView* list = controls_.ListView1;
    RightClick(list, RowCentre(1));
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list->selectionModel()->selectedRows()[0].row(), 1);
    QCOMPARE(dialogs_.menus[1], ListMenu(true, false));
    QCOMPARE(dialogs_.menuPoints[1], list->viewport()->mapToGlobal(RowCentre(1)));

    list->clearSelection();
    MenuKey(list);
    QCOMPARE(dialogs_.menus[2], ListMenu(false, false));

    MouseClickTree* tree = controls_.TreeView1;
    RightClick(tree, NodeCentre(2));
    QCOMPARE(tree->SelectedPosition(), 2);
    QCOMPARE(RowTexts(), listed);
    QCOMPARE(controls_.Label1->text(), QString("3 files in this folder"));
    QCOMPARE(dialogs_.menus[3], TreeMenu(true, false));
    QCOMPARE(dialogs_.menuPoints[3], tree->viewport()->mapToGlobal(NodeCentre(2)));

    // The menu key opens it under the selected node, leaving the selection.
    MenuKey(tree);
    QCOMPARE(tree->SelectedPosition(), 2);
    QCOMPARE(dialogs_.menus[4], TreeMenu(true, false));
    const QPoint under = dialogs_.menuPoints[4];
    const QRect node = tree->visualItemRect(tree->topLevelItem(2));
    QVERIFY(QRect(tree->viewport()->mapToGlobal(node.topLeft()), node.size()).contains(under));

    // An edit turns Save and Discard on in both menus.
    ClickRow(0);
    PressDelete();
    RightClick(tree, NodeCentre(0));
    QCOMPARE(dialogs_.menus[5], TreeMenu(true, true));
    QCOMPARE(RowTexts(), listed);
    RightClick(list, RowCentre(2));
    QCOMPARE(dialogs_.menus[6], ListMenu(true, true));
    QCOMPARE(dialogs_.menus.size(), 7);
    QCOMPARE(Messages(), QStringList());
  }

  // The items, Delete and Ctrl+S reach the logic's commands, and the rows
  // and nodes show what is pending: the files that replace entries and the
  // files added in italics, removed entries struck through, with tool tips;
  // the columns keep their texts. Discarding takes it all back.
  void commandsMarkTheRowsAndNodes() {
    Load(Write("listed.dat", windowtest::Listed().Build()));
    ClickNode(0);
    QCOMPARE(Marks(), QString("---"));
    QCOMPARE(Tip(0), QString());
    auto columns = [this](int row) {
      QStringList cells;
      for (int column = 0; column < 4; ++column) {
        cells << controls_.ListView1->Entries().index(row, column).data().toString();
      }
      return cells.join('|');
    };
    const QString lzRow = columns(1);

    const QString replacement = WriteFile("lz.new", BytesOf("new data"));
    dialogs_.fileAnswers.push_back({replacement});
    Choose("Replace with file...", controls_.ListView1, RowCentre(1));
    QCOMPARE(dialogs_.fileDialogs.size(), 1);
    QCOMPARE(dialogs_.fileDialogs[0].title, QString("Replace entry with file"));
    QCOMPARE(dialogs_.fileDialogs[0].acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(dialogs_.fileDialogs[0].fileMode, QFileDialog::ExistingFile);
    QCOMPARE(dialogs_.fileDialogs[0].nameFilters, QStringList({"All Files (*)"}));
    QCOMPARE(Marks(), QString("-i-"));
    QCOMPARE(Tip(1), "Replaced by " + replacement);
    QCOMPARE(columns(1), lzRow);

    // Delete in the list removes the selected rows.
    ClickRow(2);
    PressDelete();
    QCOMPARE(Marks(), QString("-is"));
    QCOMPARE(Tip(2), QString("Removed from the new archive"));

    Choose("Remove", controls_.ListView1, RowCentre(0));
    QCOMPARE(Marks(), QString("sis"));

    // Files added through the tree's menu, to the directory listed.
    const QString first = WriteFile("ADDED.TXT", BytesOf("added"));
    const QString second = WriteFile("MORE.BIN", BytesOf("more"));
    dialogs_.fileAnswers.push_back({first, second});
    Choose("Add files...", controls_.TreeView1, NodeCentre(0));
    QCOMPARE(dialogs_.fileDialogs.size(), 2);
    QCOMPARE(dialogs_.fileDialogs[1].title, QString("Add files to directory"));
    QCOMPARE(dialogs_.fileDialogs[1].fileMode, QFileDialog::ExistingFiles);
    QCOMPARE(RowTexts().mid(3), QStringList({"ADDED.TXT", "MORE.BIN"}));
    QCOMPARE(Marks(), QString("sisii"));
    QCOMPARE(Tip(3), "Added from " + first);

    // A new directory's node, named with a Latin-1 character: its byte.
    MouseClickTree* tree = controls_.TreeView1;
    dialogs_.directoryName = QString::fromLatin1("Maps\xC9");
    Choose("New directory...", tree, NodeCentre(1));
    QCOMPARE(dialogs_.directoryPrompts, 1);
    QCOMPARE(tree->topLevelItemCount(), 5);
    QCOMPARE(tree->topLevelItem(4)->text(0), QString::fromLatin1("maps\xC9"));
    QVERIFY(tree->topLevelItem(4)->font(0).italic());
    QVERIFY(!tree->topLevelItem(3)->font(0).italic());
    // A character that is no Latin-1 byte is refused, not stood in for.
    dialogs_.directoryName = QString("Maps") + QChar(0x20AC);
    Choose("New directory...", tree, NodeCentre(1));
    QCOMPARE(tree->topLevelItemCount(), 5);
    QCOMPARE(Messages(), QStringList({"Could not make the directory!"}));

    // Discarding asks first; No keeps everything.
    Choose("Discard changes", controls_.ListView1, RowCentre(0));
    QCOMPARE(dialogs_.questions.size(), 1);
    QCOMPARE(Marks(), QString("sisii"));
    dialogs_.questionAnswers.push_back(true);
    Choose("Discard changes", tree, NodeCentre(1));
    QCOMPARE(dialogs_.questions.size(), 2);
    QCOMPARE(tree->topLevelItemCount(), 4);
    QCOMPARE(RowTexts().size(), 3);
    QCOMPARE(Marks(), QString("---"));
    QCOMPARE(Tip(1), QString());
    QCOMPARE(columns(1), lzRow);
  }

  // Ctrl+S is "Save as new archive..." anywhere in the window, ignored
  // while there is nothing to save; its dialog is a save dialog for
  // archives that asks before it replaces a file.
  void ctrlSSavesOnlyWhatIsPending() {
    Load(Write("listed.dat", windowtest::Listed().Build()));
    ClickNode(1);
    PressCtrlS();
    QCOMPARE(dialogs_.fileDialogs.size(), 0);

    ClickRow(0);
    PressDelete();
    controls_.CheckBox1->setFocus();
    PressCtrlS();
    QCOMPARE(dialogs_.fileDialogs.size(), 1);
    const uitest::FakeDialogs::FileDialogRun& save = dialogs_.fileDialogs[0];
    QCOMPARE(save.title, QString("Save as new Dunmarrow 1 DAT"));
    QCOMPARE(save.acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(save.nameFilters, controls_.OpenDialog1->nameFilters());
    QCOMPARE(save.defaultSuffix, QString("dat"));
    // The dialog asks nothing before a file is replaced: the logic refuses
    // the open archive first, then asks.
    QVERIFY(!save.confirmsOverwrite);
    // Cancelled: nothing written, nothing said.
    QVERIFY(uitest::WaitForCommand(*form_));
    QCOMPARE(Messages(), QStringList());
  }

  // Local files dropped on the list are added to the directory it shows,
  // several at once; elsewhere in the window only one file is taken, and
  // it loads.
  void filesDroppedOnTheListAreAdded() {
    const QString archive = Write("listed.dat", windowtest::Listed().Build());
    const QString first = WriteFile("DROP1.TXT", BytesOf("one"));
    const QString second = WriteFile("DROP2.TXT", BytesOf("two"));
    Load(archive);
    // No directory listed yet: the list takes nothing, and two files are
    // not an archive.
    QVERIFY(!DropFiles({first, second}, OnTheList()));

    ClickNode(1);
    QVERIFY(DropFiles({first, second}, OnTheList()));
    QCOMPARE(RowTexts(), QStringList({"ONE", "TWO", "DROP1.TXT", "DROP2.TXT"}));
    QCOMPARE(Marks(), QString("--ii"));
    QCOMPARE(Tip(3), "Added from " + second);
    QVERIFY(!DropFiles({first, second}, OnTheTree()));
    QVERIFY(!DropUrls({QUrl::fromLocalFile(first), QUrl("https://example.com/x")}, OnTheList()));

    // One file on the tree loads it, after asking about the changes.
    dialogs_.unsavedAnswers.push_back(logic::UnsavedAnswer::Discard);
    QVERIFY(DropFiles({archive}, OnTheTree()));
    QVERIFY(uitest::WaitForCommand(*form_));
    QCOMPARE(dialogs_.questions.size(), 1);
    QCOMPARE(controls_.TreeView1->topLevelItemCount(), 4);
    QCOMPARE(RowTexts(), QStringList());
    QCOMPARE(Messages(), QStringList());
  }

  // The close box asks before unsaved changes are lost and closes nothing
  // on Cancel; on Discard the program ends.
  void closeBoxAsksBeforeChangesAreLost() {
    Load(Write("listed.dat", windowtest::Listed().Build()));
    ClickNode(1);
    ClickRow(0);
    PressDelete();
    QCOMPARE(Marks(), QString("s-"));

    QVERIFY(!form_->close());
    QVERIFY(form_->isVisible());
    QCOMPARE(dialogs_.questions.size(), 1);
    QVERIFY(dialogs_.questions[0].startsWith("Unsaved changes: "));
    QVERIFY(form_->Archive().Loaded());

    dialogs_.unsavedAnswers.push_back(logic::UnsavedAnswer::Discard);
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    QTimer::singleShot(0, form_, [this] { form_->close(); });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(dialogs_.questions.size(), 2);
    QVERIFY(!form_->Archive().Loaded());
  }

  // A whole edit through the window: an entry replaced, a file added, an
  // entry removed, saved as a new archive. The new archive holds exactly
  // the bytes it should; the archive opened is left as it was.
  void editSavedAsANewArchiveReadsBack() {
    const windowtest::StorageKinds kinds;
    const Bytes original = kinds.Archive().Build();
    const QString archive = Write("kinds.dat", original);
    Load(archive);
    ClickNode(1);
    QCOMPARE(RowTexts(), QStringList({"PLAIN.BIN", "LZSS.TXT", "STORED.BIN", "Mixed.Txt", "EMPTY",
                                      "TYPE48.DAT"}));

    const Bytes replacement = windowtest::Pattern(40000);
    dialogs_.fileAnswers.push_back({WriteFile("stored.new", replacement)});
    Choose("Replace with file...", controls_.ListView1, RowCentre(2));
    const Bytes added = BytesOf("a file added\r\n");
    QVERIFY(DropFiles({WriteFile("ADDED.TXT", added)}, OnTheList()));
    ClickRow(1);
    PressDelete();
    QCOMPARE(Marks(), QString("-si---i"));
    uitest::SavePicture(*form_, "editing-marks.png");

    const QString saved = QString::fromStdString((*folder_ / "edited.dat").string());
    dialogs_.fileAnswers.push_back({saved});
    PressCtrlS();
    QVERIFY(uitest::WaitForCommand(*form_));
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(Messages()[0].startsWith("The new archive is saved as " + saved),
             qPrintable(Messages()[0]));

    ArchiveContents expected;
    expected["OTHER"]["NOT.THIS"] = BytesOf("wrong directory");
    expected["DATA"] = kinds.expected;
    expected["DATA"].erase("LZSS.TXT");
    expected["DATA"]["STORED.BIN"] = replacement;
    expected["DATA"]["ADDED.TXT"] = added;
    QVERIFY(ReadArchive(saved) == expected);
    QVERIFY(brindle::testing::ReadFile(archive.toStdString()) == original);
    QVERIFY(ReadArchive(archive).at("DATA").count("LZSS.TXT") == 1);
    QCOMPARE(dialogs_.questions, QStringList());
  }

  // The real question box and directory prompt, as the seam shows them.
  void realQuestionAndPrompt() {
    const auto box = MakeQuestionBox(form_, "Replace entry", "Replace it?");
    QCOMPARE(box->windowTitle(), QString("Replace entry"));
    QCOMPARE(box->text(), QString("Replace it?"));
    QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::No));

    uitest::WhenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QVERIFY(!RealDialogs().AskQuestion(form_, "Replace entry", "Replace it?"));
    uitest::WhenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    QVERIFY(RealDialogs().AskQuestion(form_, "Replace entry", "Replace it?"));

    // Before unsaved changes go: Save, Discard and Cancel, where Enter and
    // Escape keep the changes.
    const auto unsaved = MakeUnsavedBox(form_, "Unsaved changes", "Save them first?");
    QCOMPARE(unsaved->standardButtons(),
             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    QCOMPARE(unsaved->defaultButton(), unsaved->button(QMessageBox::Cancel));
    QCOMPARE(unsaved->escapeButton(), unsaved->button(QMessageBox::Cancel));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      uitest::WhenModalShows([key](QWidget* modal) { QTest::keyClick(modal, key); });
      QCOMPARE(RealDialogs().AskUnsaved(form_, "Unsaved changes", "Save them first?"),
               logic::UnsavedAnswer::Cancel);
    }
    uitest::WhenModalShows([](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      box->button(QMessageBox::Save)->click();
    });
    QCOMPARE(RealDialogs().AskUnsaved(form_, "Unsaved changes", "Save them first?"),
             logic::UnsavedAnswer::Save);

    const auto prompt = MakeDirectoryNamePrompt(form_);
    QCOMPARE(prompt->windowTitle(), QString("New directory"));
    QCOMPARE(prompt->labelText(), QString("Name of the new directory"));
    QCOMPARE(prompt->textValue(), QString());
    auto* field = prompt->findChild<QLineEdit*>();
    QVERIFY(field);
    QCOMPARE(field->maxLength(), 255);
  }
};

QTEST_MAIN(EditingTest)
#include "EditingTest.moc"
