#pragma once

// The about box frmAbout: who made the program and where to find them. The
// main window shows it modally; "Big deal..." closes it, and so does Enter,
// since that button has the focus. Escape does nothing, and it has no close
// box: a window manager's close request is refused too.

#include <QDialog>

class QLabel;
class QPushButton;

namespace brindle::ui {

class DialogSeam;

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAbout(QWidget* mainWindow = nullptr);

  // The seam its handler reports failures through; the real dialogs by
  // default, the main window's once it is attached.
  void SetDialogs(DialogSeam& dialogs) { dialogs_ = &dialogs; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void Button1Click();

 private:
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QPushButton* Button1;

  DialogSeam* dialogs_;
};

}  // namespace brindle::ui
