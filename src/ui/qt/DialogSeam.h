#pragma once

// The one seam through which the windows open every dialog, message box,
// question and context menu and show their own secondary windows modally.
// The program uses the real Qt dialogs (QtDialogs); the tests and benchmarks
// answer them without a person by putting their own seam in its place. Every
// window opens its dialogs through the seam the main window hands it, so one
// seam serves them all.

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "ui/logic/BoxFace.h"
#include "ui/logic/MainWindowFace.h"

class QAction;
class QDialog;
class QFileDialog;
class QInputDialog;
class QMenu;
class QPoint;
class QUrl;
class QWidget;

namespace brindle::ui {

class DialogSeam {
 public:
  virtual ~DialogSeam() = default;

  // Runs a file-open dialog; the chosen file, or an empty string when the user
  // did not confirm one.
  virtual QString RunOpenDialog(QFileDialog& dialog) = 0;

  // Runs any other file dialog (open one file or several, save); the files
  // chosen, or an empty list when the user did not confirm any.
  virtual QStringList RunFileDialog(QFileDialog& dialog) = 0;

  // Shows a message box with the given title, text and icon and one OK button,
  // and waits until it is closed. Details, when not empty, are the box's
  // detailed text: what a person needs to understand a failure.
  virtual void ShowMessage(QWidget* parent, const QString& title, const QString& text,
                           QMessageBox::Icon icon, const QString& details) = 0;

  // Shows one of the program's own windows (the folder chooser, the about
  // box) modally and returns its result.
  virtual int RunModal(QDialog& window) = 0;

  // Asks for a new folder's name. Returns the text when the prompt is left
  // with OK, nothing when it is dismissed any other way.
  virtual std::optional<QString> AskFolderName(QWidget* parent) = 0;

  // Asks for a new directory's name in the archive, as AskFolderName asks
  // for a folder's.
  virtual std::optional<QString> AskDirectoryName(QWidget* parent) = 0;

  // Asks a question with the buttons Yes and No (Yes the default); true
  // for Yes.
  virtual bool AskQuestion(QWidget* parent, const QString& title, const QString& text) = 0;
  // Asks the question before unsaved changes are lost, with the buttons
  // Save, Discard and Cancel (Cancel the default and the Escape key).
  virtual logic::UnsavedAnswer AskUnsaved(QWidget* parent, const QString& title,
                                          const QString& text) = 0;

  // Shows a context menu at a point of the screen; the item chosen, or null
  // when the menu was dismissed.
  virtual QAction* RunMenu(QMenu& menu, const QPoint& at) = 0;

  // Opens a file with the desktop's default application for its type; false
  // when none could be started. The real seam asks the desktop; a test's
  // seam records the file and opens nothing.
  virtual bool OpenUrl(const QUrl& url);

  // Starts dragging files out of source (to a file manager, the desktop) and
  // returns once they are dropped or the drag is given up. The real seam
  // runs a copy drag of the files' URLs; a test's seam records them.
  virtual void DragFiles(QWidget* source, const QList<QUrl>& files);

  // Shows one of the logic's boxes over parent through ShowMessage.
  void ShowBox(QWidget* parent, const logic::Box& box);
};

// The real dialogs.
class QtDialogs final : public DialogSeam {
 public:
  QString RunOpenDialog(QFileDialog& dialog) override;
  QStringList RunFileDialog(QFileDialog& dialog) override;
  void ShowMessage(QWidget* parent, const QString& title, const QString& text,
                   QMessageBox::Icon icon, const QString& details) override;
  int RunModal(QDialog& window) override;
  std::optional<QString> AskFolderName(QWidget* parent) override;
  std::optional<QString> AskDirectoryName(QWidget* parent) override;
  bool AskQuestion(QWidget* parent, const QString& title, const QString& text) override;
  logic::UnsavedAnswer AskUnsaved(QWidget* parent, const QString& title,
                                  const QString& text) override;
  QAction* RunMenu(QMenu& menu, const QPoint& at) override;
};

// The one instance of the real dialogs that windows use unless told otherwise.
DialogSeam& RealDialogs();

// The message box the real seam shows: title, text, icon and one OK button,
// and the details, if any, behind its "Show Details..." button.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& title,
                                            const QString& text, QMessageBox::Icon icon,
                                            const QString& details = {});

// The name prompt: "Create New Folder", "Select folder's name", preset
// "New Folder" (selected when shown), at most 255 characters
// (logic/WindowTexts.h).
std::unique_ptr<QInputDialog> MakeFolderNamePrompt(QWidget* parent);

// The new directory's prompt: "New directory", "Name of the new directory",
// empty, at most 255 characters (logic/WindowTexts.h).
std::unique_ptr<QInputDialog> MakeDirectoryNamePrompt(QWidget* parent);

// The question box the real seam shows: a message box with the buttons Yes
// and No, Yes the default and No what Escape and the close box answer.
std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& title,
                                             const QString& text);
// The question box before unsaved changes are lost: Save, Discard and
// Cancel, Cancel the default and the Escape key.
std::unique_ptr<QMessageBox> MakeUnsavedBox(QWidget* parent, const QString& title,
                                            const QString& text);

}  // namespace brindle::ui
