#pragma once

// Builds DAT archives for tests, benchmarks, fuzz corpora and the sample
// archive: sound ones from a description, and damaged ones by overriding any
// field or by cutting and patching the bytes afterwards.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace brindle::testing {

using Bytes = std::vector<std::uint8_t>;

// The fields of an archive, written here with their own few lines rather
// than by the core's writer, so that a fault in the core's cannot hide
// itself in the archives that test it: big-endian numbers, and a name as
// its length in one byte and its bytes (a name over 255 bytes fails, with
// std::invalid_argument, as no archive can hold it).
void PutBE32(Bytes& out, std::int32_t value);
void PutBE16(Bytes& out, std::uint16_t value);
void PutName(Bytes& out, const std::string& name);
void PutBytes(Bytes& out, const Bytes& bytes);
Bytes BytesOf(const std::string& text);
Bytes Concat(std::initializer_list<Bytes> parts);

struct TestEntry {
  std::string name;
  std::int32_t type = 32;
  Bytes stored;                        // the bytes placed at the entry's Offset
  std::optional<std::int32_t> size;    // default: stored.size()
  std::optional<std::int32_t> offset;  // default: where stored is placed
  std::int32_t packedSize = 0;

  static TestEntry Plain(std::string name, Bytes data);
  // Type 64 data made of already framed chunks; size is what they decode to.
  static TestEntry Chunked(std::string name, Bytes framedChunks, std::int32_t size);
};

struct TestDirectory {
  std::string name;
  std::vector<TestEntry> entries;
  std::optional<std::int32_t> entryCount{};  // default: entries.size()
};

class ArchiveWriter {
 public:
  ArchiveWriter& Add(TestDirectory directory);
  ArchiveWriter& DirectoryCount(std::int32_t count);  // override the header's count

  // Lays out header, names, blocks, then each entry's stored bytes in order.
  Bytes Build() const;
  // Where each part begins in Build()'s output.
  struct Layout {
    std::size_t namesStart = 0;
    std::size_t blocksStart = 0;
    std::vector<std::size_t> blockPositions;
    std::size_t dataStart = 0;
  };
  Layout LayoutOf() const;

  std::vector<TestDirectory> directories;

 private:
  std::optional<std::int32_t> directoryCount_;
};

// A chunk whose payload is stored raw (top bit of the header set).
Bytes StoredChunk(const Bytes& payload);
// A chunk whose payload is LZSS data.
Bytes LzssChunk(const Bytes& compressed);

// An LZSS stream of groups that each hold eight of the longest matches: 17
// compressed bytes for 144 decoded ones, so that a whole chunk of it decodes
// to far more than the 65,536-byte transfer buffer holds.
Bytes ExpandingLzssStream();

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace brindle::testing
