#pragma once

// The about box frmAbout: who made the program and where to find them. The
// main window shows it modally; "Big deal..." closes it, and so does Enter,
// since that button has the focus. Escape does nothing.

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAbout(QWidget* mainWindow = nullptr);

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QPushButton* Button1;

 public slots:
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
