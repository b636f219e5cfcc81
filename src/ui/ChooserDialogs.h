#pragma once

// The dialogs the folder chooser opens: the name prompt for a new folder, its
// "Error" message boxes and the application's error report. The chooser opens
// them only through this class, so tests can answer them without a person;
// the default implementation shows the real Qt dialogs.

#include <QString>

#include <memory>
#include <optional>

class QInputDialog;
class QMessageBox;
class QWidget;

class ChooserDialogs {
 public:
  virtual ~ChooserDialogs() = default;

  // Asks for a new folder's name. Returns the text when the prompt is left
  // with OK, nothing when it is dismissed any other way.
  virtual std::optional<QString> AskFolderName(QWidget* parent);

  // A message box titled "Error" with the error icon and one OK button.
  virtual void ShowError(QWidget* parent, const QString& text);

  // The application's error report for a failure that no handler caught.
  virtual void ReportError(QWidget* parent, const QString& text);
};

// The name prompt: "Create New Folder", "Select folder's name", preset
// "New Folder" (selected when shown), at most 255 characters.
std::unique_ptr<QInputDialog> MakeFolderNamePrompt(QWidget* parent);

// The "Error" message box with `text`.
std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text);

// The preset of the name prompt, also the name used when it is dismissed.
inline const QString kNewFolderPreset = QStringLiteral("New Folder");
