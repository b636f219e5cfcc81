/*
 * Uses one parent, the system's temporary folder as file-system bytes, both for making a private
 * folder and for clearing abandoned ones, so the clearing looks where folders are made.
 */
#include "ui/PrivateFolder.h"

#include <QDir>
#include <QFile>

namespace brindle::ui {

QByteArray PrivateFoldersParent() {
  return QFile::encodeName(QDir::tempPath());
}

PrivateFolder::PrivateFolder()
    : folder_(PrivateFoldersParent().toStdString(), kPrivateFolderPrefix),
      path_(QByteArray::fromStdString(folder_.Path())) {}

void RemoveAbandonedPrivateFolders() {
  brindle::RemoveAbandonedPrivateFolders(PrivateFoldersParent().toStdString(),
                                         kPrivateFolderPrefix);
}

}  // namespace brindle::ui
