// Loaded into the installed windowed program (LD_PRELOAD) by the
// installation test, to see from the inside what the program shows without
// building anything into the program for it. Once the application object
// exists it polls the windows: when the directory tree holds names and no
// command is running any more it prints them, one per line, and ends the
// program with 0; a message box is printed as "box: TEXT" and ends it with
// 2; nothing after 60 seconds ends it with 3.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

namespace {

void EndWith(const QByteArray& text, int status) {
  std::fputs(text.constData(), stdout);
  std::fflush(stdout);
  // The program is not asked to quit: a modal box would hold it.
  std::_Exit(status);
}

void Poll(const QElapsedTimer& started) {
  QTreeWidget* tree = nullptr;
  bool progressShown = false;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
      EndWith("box: " + box->text().toUtf8() + '\n', 2);
    }
    if (widget->objectName() == "TreeView1") tree = qobject_cast<QTreeWidget*>(widget);
    if (widget->objectName() == "Form2" && widget->isVisible()) progressShown = true;
  }
  if (tree && tree->topLevelItemCount() > 0 && !progressShown) {
    QByteArray names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      names += tree->topLevelItem(i)->text(0).toUtf8() + '\n';
    }
    EndWith(names, 0);
  }
  if (started.elapsed() > 60000) EndWith("no directories shown after 60 s\n", 3);
}

void StartProbe() {
  static QElapsedTimer started;
  started.start();
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [] { Poll(started); });
  timer->start(50);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
