#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/EntryExtraction.h"

namespace brindle {

// One extracted file, open for writing. Creating it replaces a file of the
// same name. The descriptor is closed by Close(), which reports a failure to
// close, or at the latest by the destructor, so that a failure part-way
// leaves the file closed with what was written before it.
class OutputFile : public ByteSink {
 public:
  // Creates or truncates the file at path (mode 0644 before the umask).
  explicit OutputFile(const std::string& path);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes all count bytes or fails: "Disk full" when the medium takes no
  // more, the text for the error number otherwise.
  void Write(const std::uint8_t* bytes, std::size_t count) override;
  void Close();

 private:
  int descriptor_ = -1;
};

}  // namespace brindle
