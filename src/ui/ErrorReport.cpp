/*
 * Completes a failure's message and shows it through the dialog seam as a critical box titled with
 * the application's name.
 */
#include "ui/ErrorReport.h"

#include <QCoreApplication>

namespace brindle::ui {

QString ErrorReport::Text(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + '.';
  return message;
}

void ErrorReport::Show(DialogSeam& dialogs, QWidget* parent, const QString& message) {
  dialogs.ShowMessage(parent, QCoreApplication::applicationName(), Text(message),
                      QMessageBox::Critical, {});
}

}  // namespace brindle::ui
