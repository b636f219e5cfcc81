#include "ErrorReport.h"

#include <QCoreApplication>

QString ErrorReport::Text(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + '.';
  return message;
}

void ErrorReport::Show(DialogSeam& dialogs, QWidget* parent, const QString& message) {
  dialogs.ShowMessage(parent, QCoreApplication::applicationName(), Text(message),
                      QMessageBox::Critical);
}
