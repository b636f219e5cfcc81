/*
 * Builds and runs the folder chooser's dialogs, each made afresh for one showing and destroyed
 * when it closes.
 */
#include "ChooserDialogs.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "DialogSeam.h"
#include "ErrorReport.h"

std::unique_ptr<QInputDialog> MakeFolderNamePrompt(QWidget* parent) {
  auto prompt = std::make_unique<QInputDialog>(parent);
  prompt->setInputMode(QInputDialog::TextInput);
  prompt->setWindowTitle("Create New Folder");
  prompt->setLabelText("Select folder's name");
  prompt->setTextValue(kNewFolderPreset);
  // The limit belongs to the line edit inside the prompt, so it is looked up there; it counts
  // UTF-16 units, not bytes.
  if (auto* field = prompt->findChild<QLineEdit*>()) field->setMaxLength(255);
  return prompt;
}

std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text) {
  auto box =
      std::make_unique<QMessageBox>(QMessageBox::Critical, "Error", text, QMessageBox::Ok, parent);
  return box;
}

std::optional<QString> ChooserDialogs::AskFolderName(QWidget* parent) {
  const auto prompt = MakeFolderNamePrompt(parent);
  if (prompt->exec() != QDialog::Accepted) return std::nullopt;
  // A prompt confirmed with no text returns an empty string, which callers can tell from the
  // nullopt of a dismissed one.
  return prompt->textValue();
}

void ChooserDialogs::ShowError(QWidget* parent, const QString& text) {
  MakeErrorBox(parent, text)->exec();
}

void ChooserDialogs::ReportError(QWidget* parent, const QString& text) {
  // Uses the real dialogs, whatever seam the windows were given.
  ErrorReport::Show(RealDialogs(), parent, text);
}
