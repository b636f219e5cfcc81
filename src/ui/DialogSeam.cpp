/*
 * Implements the dialogs that windows open through DialogSeam, with the real Qt versions in
 * QtDialogs. The modal calls run an event loop of their own and return when the dialog closes, so
 * other events are handled while the caller waits. The Make functions only build a dialog, and the
 * caller owns and runs it.
 */
#include "ui/DialogSeam.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDrag>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>

#include "ui/Startup.h"

namespace brindle::ui {

void DialogSeam::ShowError(QWidget* parent, const QString& text, const QString& details) {
  // Goes through the virtual ShowMessage, so a seam that answers ShowMessage receives errors too.
  ShowMessage(parent, "Error", text, QMessageBox::Critical, details);
}

bool DialogSeam::OpenUrl(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}

void DialogSeam::DragFiles(QWidget* source, const QList<QUrl>& files) {
  // Neither object is deleted here: the drag takes ownership of the data, and Qt disposes of the
  // drag once it is over. That is why both must be on the heap.
  auto* drag = new QDrag(source);
  auto* data = new QMimeData;
  data->setUrls(files);
  drag->setMimeData(data);
  // A copy: the files stay where they are until the program ends, and the
  // receiver copies them into place.
  drag->exec(Qt::CopyAction);
}

QString QtDialogs::RunOpenDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  // Only the first file counts, even if the dialog allows several.
  return files.isEmpty() ? QString() : files.first();
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& title, const QString& text,
                            QMessageBox::Icon icon, const QString& details) {
  // The temporary pointer lives to the end of this statement, so the box exists for as long as
  // exec runs.
  MakeMessageBox(parent, title, text, icon, details)->exec();
}

int QtDialogs::RunModal(QDialog& window) {
  return window.exec();
}

std::optional<QString> QtDialogs::AskFolderName(QWidget* parent) {
  const auto prompt = MakeFolderNamePrompt(parent);
  if (prompt->exec() != QDialog::Accepted) return std::nullopt;
  return prompt->textValue();
}

DialogSeam& RealDialogs() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static QtDialogs dialogs;
  return dialogs;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& title,
                                            const QString& text, QMessageBox::Icon icon,
                                            const QString& details) {
  auto box = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::Ok, parent);
  // Detailed text brings a button to unfold it, so it is set only when there is some.
  if (!details.isEmpty()) box->setDetailedText(details);
  return box;
}

std::unique_ptr<QInputDialog> MakeFolderNamePrompt(QWidget* parent) {
  auto prompt = std::make_unique<QInputDialog>(parent);
  // A window of its own: it takes the windows' font from no parent.
  prompt->setFont(WindowFont());
  prompt->setInputMode(QInputDialog::TextInput);
  prompt->setWindowTitle("Create New Folder");
  prompt->setLabelText("Select folder's name");
  prompt->setTextValue(kNewFolderPreset);
  if (auto* field = prompt->findChild<QLineEdit*>()) field->setMaxLength(255);
  return prompt;
}

}  // namespace brindle::ui
