#pragma once

// The about box frmAbout, as Qt draws it: who made the program and where to
// find them. The main window's logic shows it modally; "Big deal..." is
// forwarded to its logic (logic::AboutBox), which closes it, and so does
// Enter, since that button has the focus. Escape does nothing, and it has no
// close box: a window manager's close request is refused too.

#include <QDialog>

#include "ui/logic/AboutBox.h"
#include "ui/logic/AboutBoxFace.h"

class QLabel;
class QPushButton;

namespace brindle::ui {

class DialogSeam;

class TfrmAbout : public QDialog, private logic::AboutBoxFace {
  Q_OBJECT

 public:
  explicit TfrmAbout(QWidget* mainWindow = nullptr);

  // The seam its handler reports failures through; the real dialogs by
  // default, the main window's once it is attached.
  void SetDialogs(DialogSeam& dialogs) { dialogs_ = &dialogs; }

  logic::AboutBox& Logic() { return logic_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // What the logic asks of this window.
  void ShowBox(const logic::Box& box) override;
  void RunModal() override;
  void EndModal() override;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QPushButton* Button1;

  DialogSeam* dialogs_;
  logic::AboutBox logic_;
};

}  // namespace brindle::ui
