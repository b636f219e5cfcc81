#include "ui/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "archive/Failures.h"

namespace brindle::ui {

PrivateFolder::PrivateFolder() {
  // mkdtemp makes the folder with mode 0700 under a name nobody else holds.
  QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/brindle-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw brindle::IoFailure::FromErrno(errno);
  path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(path_.toStdString()), ignored);
}

}  // namespace brindle::ui
