#pragma once

// What the window tests share: a dialog seam that answers without a person
// and records what was shown, test archives on disk, and a few helpers for
// driving the windows.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>

#include "DialogSeam.h"
#include "support/ArchiveWriter.h"

namespace uitest {

// Answers the file-open dialog from a queue (an empty answer is a cancel),
// records every message box and every modal window.
class FakeDialogs : public DialogSeam {
 public:
  struct Message {
    QString title;
    QString text;
    QMessageBox::Icon icon;
  };

  std::deque<QString> openAnswers;
  int openDialogRuns = 0;
  QList<Message> messages;
  QList<QDialog*> modals;

  QString RunOpenDialog(QFileDialog&) override {
    ++openDialogRuns;
    if (openAnswers.empty()) return {};
    QString answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
  }

  void ShowMessage(QWidget*, const QString& title, const QString& text,
                   QMessageBox::Icon icon) override {
    messages.append({title, text, icon});
  }

  int RunModal(QDialog& dialog) override {
    modals.append(&dialog);
    return QDialog::Accepted;
  }
};

// Writes an archive into folder under name and returns its path.
inline QString WriteArchive(const brindle::testing::TempDir& folder, const std::string& name,
                            const brindle::testing::Bytes& bytes) {
  const auto path = folder / name;
  brindle::testing::WriteFile(path, bytes);
  return QString::fromStdString(path.string());
}

// Runs check once the next modal window is up (for the real dialogs, which
// only return when closed). The check must close what it opened.
inline void WhenModalShows(std::function<void(QWidget*)> check) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, check] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    check(modal);
  });
  poll->start();
}

// Saves a picture of a window under the build folder for a person to look at.
inline void SavePicture(QWidget& window, const QString& fileName) {
  QDir().mkpath(BRINDLE_PICTURE_DIR);
  const QString path = QString(BRINDLE_PICTURE_DIR) + '/' + fileName;
  QVERIFY2(window.grab().save(path), qPrintable("cannot save " + path));
}

}  // namespace uitest
