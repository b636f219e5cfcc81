#pragma once

// The windows open every dialog through a DialogSeam: the program uses the
// real Qt dialogs (QtDialogs), and the tests answer them without a person by
// putting their own seam in its place.

#include <QMessageBox>
#include <QString>

class QDialog;
class QFileDialog;
class QWidget;
class TfrmSelectFolder;

class DialogSeam {
 public:
  virtual ~DialogSeam() = default;

  // Runs a file-open dialog; the chosen file, or an empty string when the user
  // did not confirm one.
  virtual QString RunOpenDialog(QFileDialog& dialog) = 0;

  // Shows a message box with the given title, text and icon and one OK button,
  // and waits until it is closed.
  virtual void ShowMessage(QWidget* parent, const QString& title, const QString& text,
                           QMessageBox::Icon icon) = 0;

  // Shows one of the program's own windows modally and returns its result.
  virtual int RunModal(QDialog& dialog) = 0;

  // Asks the folder chooser for the destination of a batch: the chosen
  // folder, or empty when none was chosen. The real chooser by default.
  virtual QString ChooseFolder(TfrmSelectFolder& chooser);
};

// The real dialogs.
class QtDialogs final : public DialogSeam {
 public:
  QString RunOpenDialog(QFileDialog& dialog) override;
  void ShowMessage(QWidget* parent, const QString& title, const QString& text,
                   QMessageBox::Icon icon) override;
  int RunModal(QDialog& dialog) override;
};

// The one instance of the real dialogs that windows use unless told otherwise.
DialogSeam& RealDialogs();
