#pragma once

// What the window tests share: a dialog seam that answers without a person
// and records what was shown, the windows' controls found by their fixed
// object names, test archives on disk, and a few helpers for driving the
// windows.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/ArchiveWriter.h"
#include "ui/qt/DialogSeam.h"
#include "ui/qt/DirectoryListBox.h"
#include "ui/qt/DriveComboBox.h"
#include "ui/qt/DriveList.h"
#include "ui/qt/Gauge.h"
#include "ui/qt/MainFormUnit.h"
#include "ui/qt/MouseClickTree.h"
#include "ui/qt/ReportListView.h"

namespace uitest {

// Answers the file-open dialog from a queue (an empty answer is a cancel) and
// the name prompt with `folderName` (nothing for a dismissal); records every
// message box, every modal window and every file it is asked to open, and
// opens none. Editing's dialogs, questions and menus are answered from
// queues of their own and recorded as well.
class FakeDialogs : public brindle::ui::DialogSeam {
 public:
  struct Message {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QWidget* parent;
    QString details;
  };

  std::deque<QString> openAnswers;
  int openDialogRuns = 0;
  QList<Message> messages;
  QList<QDialog*> modals;
  std::optional<QString> folderName;
  int prompts = 0;
  QList<QUrl> openedUrls;
  // Whether the desktop opens each URL handed to it, in order; it opens
  // every one once these run out.
  std::deque<bool> urlsOpen;
  // The files of each drag out, in the order dragged.
  QList<QList<QUrl>> draggedFiles;

  // Every other file dialog as it was run, answered from fileAnswers (an
  // empty list, or none left, is a cancel).
  struct FileDialogRun {
    QString title;
    QFileDialog::AcceptMode acceptMode;
    QFileDialog::FileMode fileMode;
    QStringList nameFilters;
    QString defaultSuffix;
    bool confirmsOverwrite;
  };
  std::deque<QStringList> fileAnswers;
  QList<FileDialogRun> fileDialogs;

  // The new directory's prompt: `directoryName`, nothing for a dismissal.
  std::optional<QString> directoryName;
  int directoryPrompts = 0;

  // The questions asked ("title: text"), answered from the queue; No when
  // it is empty.
  std::deque<bool> questionAnswers;
  // The "Unsaved changes" question's answers; Cancel when they run out.
  std::deque<brindle::ui::logic::UnsavedAnswer> unsavedAnswers;
  QStringList questions;

  // Each context menu as shown: its items (a separator's text is "-"), and
  // where. The next menu's item is chosen by its text from menuChoices; an
  // empty choice, none left, or an item not enabled dismisses it.
  struct MenuLine {
    QString text;
    bool enabled;
    QKeySequence shortcut;
    bool operator==(const MenuLine&) const = default;
  };
  QList<QList<MenuLine>> menus;
  QList<QPoint> menuPoints;
  std::deque<QString> menuChoices;

  QString RunOpenDialog(QFileDialog&) override {
    ++openDialogRuns;
    if (openAnswers.empty()) return {};
    QString answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
  }

  QStringList RunFileDialog(QFileDialog& dialog) override {
    fileDialogs.append({dialog.windowTitle(), dialog.acceptMode(), dialog.fileMode(),
                        dialog.nameFilters(), dialog.defaultSuffix(),
                        !dialog.testOption(QFileDialog::DontConfirmOverwrite)});
    if (fileAnswers.empty()) return {};
    QStringList answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }

  void ShowMessage(QWidget* parent, const QString& title, const QString& text,
                   QMessageBox::Icon icon, const QString& details) override {
    messages.append({title, text, icon, parent, details});
  }

  int RunModal(QDialog& dialog) override {
    modals.append(&dialog);
    return QDialog::Accepted;
  }

  std::optional<QString> AskFolderName(QWidget*) override {
    ++prompts;
    return folderName;
  }

  std::optional<QString> AskDirectoryName(QWidget*) override {
    ++directoryPrompts;
    return directoryName;
  }

  bool AskQuestion(QWidget*, const QString& title, const QString& text) override {
    questions << title + ": " + text;
    if (questionAnswers.empty()) return false;
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
  }

  brindle::ui::logic::UnsavedAnswer AskUnsaved(QWidget*, const QString& title,
                                               const QString& text) override {
    questions << title + ": " + text;
    if (unsavedAnswers.empty()) return brindle::ui::logic::UnsavedAnswer::Cancel;
    const brindle::ui::logic::UnsavedAnswer answer = unsavedAnswers.front();
    unsavedAnswers.pop_front();
    return answer;
  }

  QAction* RunMenu(QMenu& menu, const QPoint& at) override {
    QList<MenuLine> lines;
    for (QAction* action : menu.actions()) {
      lines.append({action->isSeparator() ? QString("-") : action->text(), action->isEnabled(),
                    action->shortcut()});
    }
    menus.append(lines);
    menuPoints.append(at);
    if (menuChoices.empty()) return nullptr;
    const QString choice = menuChoices.front();
    menuChoices.pop_front();
    for (QAction* action : menu.actions()) {
      if (!action->isSeparator() && action->text() == choice && action->isEnabled()) return action;
    }
    return nullptr;
  }

  bool OpenUrl(const QUrl& url) override {
    openedUrls.append(url);
    if (urlsOpen.empty()) return true;
    const bool opens = urlsOpen.front();
    urlsOpen.pop_front();
    return opens;
  }

  void DragFiles(QWidget*, const QList<QUrl>& files) override { draggedFiles.append(files); }

  // The texts of the message boxes titled `title`, in the order shown.
  QStringList TextsTitled(const QString& title) const {
    QStringList texts;
    for (const Message& message : messages) {
      if (message.title == title) texts << message.text;
    }
    return texts;
  }
};

// Offers the drives it is given, in place of the machine's.
class FakeDrives final : public brindle::ui::DriveProvider {
 public:
  explicit FakeDrives(std::vector<brindle::ui::Drive> drives) : drives_(std::move(drives)) {}
  std::vector<brindle::ui::Drive> Drives() const override { return drives_; }

 private:
  std::vector<brindle::ui::Drive> drives_;
};

// A drive of the tests' own at a folder.
inline brindle::ui::Drive FakeDrive(const QString& mountPoint) {
  return {QFile::encodeName(mountPoint).toStdString(), {}, brindle::ui::DriveKind::Fixed};
}

// The control of `window` with the fixed object name `name`. Controls are
// the window's own children; a missing one ends the test program.
template <typename Control>
Control* Find(const QWidget& window, const char* name) {
  auto* control = window.findChild<Control*>(name, Qt::FindDirectChildrenOnly);
  if (!control) qFatal("%s has no %s", qPrintable(window.objectName()), name);
  return control;
}

// The main window's controls, and the gauge of the progress window Form2.
struct MainWindowControls {
  QLabel* Label1 = nullptr;
  brindle::ui::TGauge* Gauge1 = nullptr;
  brindle::ui::ReportListView* ListView1 = nullptr;
  brindle::ui::MouseClickTree* TreeView1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button5 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QFileDialog* OpenDialog1 = nullptr;
  brindle::ui::TGauge* Form2Gauge1 = nullptr;

  MainWindowControls() = default;
  explicit MainWindowControls(const brindle::ui::TForm1& form)
      : Label1(Find<QLabel>(form, "Label1")),
        Gauge1(Find<brindle::ui::TGauge>(form, "Gauge1")),
        ListView1(Find<brindle::ui::ReportListView>(form, "ListView1")),
        TreeView1(Find<brindle::ui::MouseClickTree>(form, "TreeView1")),
        Button1(Find<QPushButton>(form, "Button1")),
        Button2(Find<QPushButton>(form, "Button2")),
        Button3(Find<QPushButton>(form, "Button3")),
        Button4(Find<QPushButton>(form, "Button4")),
        Button5(Find<QPushButton>(form, "Button5")),
        CheckBox1(Find<QCheckBox>(form, "CheckBox1")),
        OpenDialog1(Find<QFileDialog>(form, "OpenDialog1")),
        Form2Gauge1(Find<brindle::ui::TGauge>(*Find<QWidget>(form, "Form2"), "Gauge1")) {}
};

// The folder chooser's controls.
struct ChooserControls {
  brindle::ui::DriveComboBox* DriveComboBox1;
  brindle::ui::DirectoryListBox* DirectoryListBox1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;

  explicit ChooserControls(const QWidget& chooser)
      : DriveComboBox1(Find<brindle::ui::DriveComboBox>(chooser, "DriveComboBox1")),
        DirectoryListBox1(Find<brindle::ui::DirectoryListBox>(chooser, "DirectoryListBox1")),
        Button1(Find<QPushButton>(chooser, "Button1")),
        Button2(Find<QPushButton>(chooser, "Button2")),
        Button3(Find<QPushButton>(chooser, "Button3")) {}
};

// Writes an archive into folder under name and returns its path.
inline QString WriteArchive(const brindle::testing::TempDir& folder, const std::string& name,
                            const brindle::testing::Bytes& bytes) {
  const auto path = folder / name;
  brindle::testing::WriteFile(path, bytes);
  return QString::fromStdString(path.string());
}

// Runs check once the next modal dialog is up (for the real dialogs, which
// only return when closed); the progress window, modal while a command
// runs, is no dialog. The check must close what it opened.
inline void WhenModalShows(std::function<void(QWidget*)> check) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, check] {
    QWidget* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    check(modal);
  });
  poll->start();
}

// Waits until the main window's command (a load, a batch) has ended: its
// work runs on a worker thread while the event loop goes on.
inline bool WaitForCommand(const brindle::ui::TForm1& form) {
  return QTest::qWaitFor([&] { return !form.CommandRunning(); }, 30000);
}

// Saves a picture of a window under the build folder for a person to look at.
inline void SavePicture(QWidget& window, const QString& fileName) {
  QDir().mkpath(BRINDLE_PICTURE_DIR);
  const QString path = QString(BRINDLE_PICTURE_DIR) + '/' + fileName;
  QVERIFY2(window.grab().save(path), qPrintable("cannot save " + path));
}

}  // namespace uitest
