#include "ui/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

#include "archive/platform/Folders.h"

namespace brindle::ui {

PrivateFolder::PrivateFolder() {
  path_ = QByteArray::fromStdString(
      brindle::MakePrivateFolder(QFile::encodeName(QDir::tempPath()).toStdString(), "brindle-"));
}

PrivateFolder::~PrivateFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(path_.toStdString()), ignored);
}

}  // namespace brindle::ui
