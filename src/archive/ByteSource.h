#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brindle {

// A file's identity on this machine: the device and the inode.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What a source that is a file knows about that file.
struct SourceFile {
  FileIdentity identity;
  std::uint64_t size = 0;
};

// The unbuffered seam under the archive reader: a file or a block of memory.
// Read returns the number of bytes received, 0 only at the end; failures of
// the medium are thrown as IoFailure.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t Read(std::uint8_t* destination, std::size_t count) = 0;
  // Moves to an absolute position, which may lie past the end.
  virtual void Seek(std::int64_t position) = 0;
  // Releases the medium, reporting a failure to do so.
  virtual void Close() {}
  // The file under the source, when it is one: so that extraction can refuse
  // to write over the archive it reads, and weigh a selection against the
  // archive's size.
  virtual std::optional<SourceFile> File() const { return std::nullopt; }
};

// A file opened for reading. The file layer (platform/) makes it and owns
// the open file; it is closed by Close() or, at the latest, by the
// destructor.
class FileSource : public ByteSource {
 public:
  // Opens path for reading. Only a regular file is an archive: a folder, a
  // pipe, a device or a socket is refused.
  static std::unique_ptr<FileSource> Open(const std::string& path);
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

 protected:
  FileSource() = default;
};

// Bytes in memory. maxPerRead limits what one Read hands back, so that a
// parser can be fed a few bytes at a time.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> bytes,
                        std::size_t maxPerRead = std::numeric_limits<std::size_t>::max())
      : bytes_(std::move(bytes)), maxPerRead_(maxPerRead) {}

  std::size_t Read(std::uint8_t* destination, std::size_t count) override;
  void Seek(std::int64_t position) override;

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t maxPerRead_;
  std::uint64_t position_ = 0;
};

}  // namespace brindle
