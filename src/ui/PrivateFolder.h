#pragma once

// A folder of the program's own under the system's temporary folder: made
// readable by this user only, and removed with everything in it when the
// object goes. It is handled by its bytes throughout, so files whose names
// are not UTF-8 (an archive's names are bytes) are removed too; a removal
// through QString names would leave them behind.

#include <QByteArray>

namespace brindle::ui {

class PrivateFolder {
 public:
  // Makes the folder; throws brindle::IoFailure when it cannot be made.
  PrivateFolder();
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const QByteArray& Path() const { return path_; }

 private:
  QByteArray path_;
};

}  // namespace brindle::ui
