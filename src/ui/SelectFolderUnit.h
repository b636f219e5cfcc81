#pragma once

// Placeholder until the folder chooser is built: the window exists so that
// start-up can create it in its place.

#include <QDialog>
#include <QString>

class TfrmSelectFolder : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSelectFolder(QWidget* mainWindow = nullptr);
};

// The destination chosen for one batch, or empty.
extern QString ChosenFolder;
