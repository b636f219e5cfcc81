#include "ui/qt/DialogSeam.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDrag>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSpacerItem>

#include "ui/logic/FolderChooser.h"
#include "ui/logic/WindowTexts.h"
#include "ui/qt/QtText.h"
#include "ui/qt/Startup.h"

namespace brindle::ui {

void DialogSeam::ShowBox(QWidget* parent, const logic::Box& box) {
  ShowMessage(parent, Latin1(box.title), Latin1(box.text),
              box.icon == logic::BoxIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
              Latin1(box.details));
}

bool DialogSeam::OpenUrl(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}

void DialogSeam::DragFiles(QWidget* source, const QList<QUrl>& files) {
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
  return files.isEmpty() ? QString() : files.first();
}

QStringList QtDialogs::RunFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& title, const QString& text,
                            QMessageBox::Icon icon, const QString& details) {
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

std::optional<QString> QtDialogs::AskDirectoryName(QWidget* parent) {
  const auto prompt = MakeDirectoryNamePrompt(parent);
  if (prompt->exec() != QDialog::Accepted) return std::nullopt;
  return prompt->textValue();
}

bool QtDialogs::AskQuestion(QWidget* parent, const QString& title, const QString& text) {
  return MakeQuestionBox(parent, title, text)->exec() == QMessageBox::Yes;
}

logic::UnsavedAnswer QtDialogs::AskUnsaved(QWidget* parent, const QString& title,
                                           const QString& text) {
  switch (MakeUnsavedBox(parent, title, text)->exec()) {
    case QMessageBox::Save:
      return logic::UnsavedAnswer::Save;
    case QMessageBox::Discard:
      return logic::UnsavedAnswer::Discard;
    default:
      return logic::UnsavedAnswer::Cancel;
  }
}

QAction* QtDialogs::RunMenu(QMenu& menu, const QPoint& at) {
  return menu.exec(at);
}

DialogSeam& RealDialogs() {
  static QtDialogs dialogs;
  return dialogs;
}

// What a title bar holds besides its text: the window's icon, its buttons
// and the margins between them, in pixels.
constexpr int kTitleBarDecorations = 120;

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& title,
                                            const QString& text, QMessageBox::Icon icon,
                                            const QString& details) {
  auto box = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::Ok, parent);
  if (!details.isEmpty()) box->setDetailedText(details);
  // A box sizes itself to its text, and a short text makes it narrower than
  // its title, which the window manager then cuts ("Du... le!"). The title
  // bar's font is the window manager's, often bold and larger, and the bar
  // also holds the window's icon and its buttons: leave room for both. A
  // box ignores a minimum width, but its grid layout keeps a spacer's.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    const int titleWidth = QFontMetrics(QApplication::font()).horizontalAdvance(title);
    const int width = titleWidth * 5 / 4 + kTitleBarDecorations;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box;
}

std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& title,
                                             const QString& text) {
  auto box = MakeMessageBox(parent, title, text, QMessageBox::Question);
  box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box->setDefaultButton(QMessageBox::Yes);
  box->setEscapeButton(QMessageBox::No);
  return box;
}

std::unique_ptr<QMessageBox> MakeUnsavedBox(QWidget* parent, const QString& title,
                                            const QString& text) {
  auto box = MakeMessageBox(parent, title, text, QMessageBox::Question);
  box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  box->setDefaultButton(QMessageBox::Cancel);
  box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

namespace {

// A one-line prompt with its title, label and preset text.
std::unique_ptr<QInputDialog> MakeNamePrompt(QWidget* parent, const char* title, const char* label,
                                             const char* preset) {
  auto prompt = std::make_unique<QInputDialog>(parent);
  // A window of its own: it takes the windows' font from no parent.
  prompt->setFont(WindowFont());
  prompt->setInputMode(QInputDialog::TextInput);
  prompt->setWindowTitle(title);
  prompt->setLabelText(label);
  prompt->setTextValue(preset);
  if (auto* field = prompt->findChild<QLineEdit*>()) {
    field->setMaxLength(logic::texts::NamePromptMaxLength);
  }
  return prompt;
}

}  // namespace

std::unique_ptr<QInputDialog> MakeFolderNamePrompt(QWidget* parent) {
  return MakeNamePrompt(parent, logic::texts::NamePromptTitle, logic::texts::NamePromptLabel,
                        logic::kNewFolderPreset);
}

std::unique_ptr<QInputDialog> MakeDirectoryNamePrompt(QWidget* parent) {
  return MakeNamePrompt(parent, logic::texts::DirectoryPromptTitle,
                        logic::texts::DirectoryPromptLabel, "");
}

}  // namespace brindle::ui
