/*
 * Turns a description of directories and entries into the bytes of an archive, and gives tests
 * their files and temporary folders. Build writes the header, the names, one block for each
 * directory and then the stored bytes; it takes the start of the data from LayoutOf, so the two
 * must agree on the size of each part. An optional field that is set replaces the computed number
 * in the output and moves nothing else.
 */
#include "support/ArchiveWriter.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace brindle::testing {

// The value goes through an unsigned type so that the shifts work on its plain bits: -4 is written
// as FF FF FF FC.
void PutBE32(Bytes& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  out.push_back(static_cast<std::uint8_t>(bits >> 24));
  out.push_back(static_cast<std::uint8_t>(bits >> 16));
  out.push_back(static_cast<std::uint8_t>(bits >> 8));
  out.push_back(static_cast<std::uint8_t>(bits));
}

void PutName(Bytes& out, const std::string& name) {
  if (name.size() > 255) throw std::invalid_argument("A name of an archive has at most 255 bytes");
  out.push_back(static_cast<std::uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
}

void PutBE16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void PutBytes(Bytes& out, const Bytes& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) PutBytes(out, part);
  return out;
}

Bytes ExpandingLzssStream() {
  Bytes stream;
  // A group is a zero flag byte and eight two-byte matches. 1927 groups fit, 32,759 bytes in all,
  // within the 32,767 a chunk's header can state; they decode to 277,488 bytes.
  while (stream.size() + 17 <= 0x7FFF) {
    stream.push_back(0x00);
    for (int item = 0; item < 8; ++item) {
      stream.push_back(0xEE);
      stream.push_back(0xFF);
    }
  }
  return stream;
}

TestEntry TestEntry::Plain(std::string name, Bytes data) {
  TestEntry e;
  e.name = std::move(name);
  e.type = 32;
  // The size is read before the next line moves the data away.
  e.packedSize = static_cast<std::int32_t>(data.size());
  e.stored = std::move(data);
  return e;
}

TestEntry TestEntry::Chunked(std::string name, Bytes framedChunks, std::int32_t size) {
  TestEntry e;
  e.name = std::move(name);
  e.type = 64;
  e.packedSize = static_cast<std::int32_t>(framedChunks.size());
  e.stored = std::move(framedChunks);
  e.size = size;
  return e;
}

ArchiveWriter& ArchiveWriter::Add(TestDirectory directory) {
  directories.push_back(std::move(directory));
  return *this;
}

ArchiveWriter& ArchiveWriter::DirectoryCount(std::int32_t count) {
  directoryCount_ = count;
  return *this;
}

namespace {

// The length byte and the name, then Type, Offset, Size and packed size at four bytes each.
std::size_t RecordBytes(const TestEntry& e) {
  return 1 + e.name.size() + 16;
}

}  // namespace

// Adds up sizes without writing anything. One directory "Docs" with one entry "A" has its block at
// 16 + 5 = 21 and its data at 21 + 16 + 18 = 55.
ArchiveWriter::Layout ArchiveWriter::LayoutOf() const {
  Layout layout;
  layout.namesStart = 16;
  std::size_t at = 16;
  for (const auto& d : directories) at += 1 + d.name.size();
  layout.blocksStart = at;
  for (const auto& d : directories) {
    layout.blockPositions.push_back(at);
    at += 16;
    for (const auto& e : d.entries) at += RecordBytes(e);
  }
  layout.dataStart = at;
  return layout;
}

Bytes ArchiveWriter::Build() const {
  Layout layout = LayoutOf();
  Bytes out;
  PutBE32(out, directoryCount_.value_or(static_cast<std::int32_t>(directories.size())));
  PutBE32(out, 0x11111111);  // the header's unused words: anything at all
  PutBE32(out, 0x22222222);
  PutBE32(out, 0x33333333);
  for (const auto& d : directories) PutName(out, d.name);

  std::size_t dataAt = layout.dataStart;
  Bytes data;
  for (const auto& d : directories) {
    PutBE32(out, d.entryCount.value_or(static_cast<std::int32_t>(d.entries.size())));
    PutBE32(out, 0x44444444);
    PutBE32(out, 0x55555555);
    PutBE32(out, 0x66666666);
    for (const auto& e : d.entries) {
      PutName(out, e.name);
      PutBE32(out, e.type);
      // An Offset that is set changes this number alone: the stored bytes still go where dataAt
      // says, and later entries count on from there.
      PutBE32(out, e.offset.value_or(static_cast<std::int32_t>(dataAt)));
      PutBE32(out, e.size.value_or(static_cast<std::int32_t>(e.stored.size())));
      PutBE32(out, e.packedSize);
      PutBytes(data, e.stored);
      dataAt += e.stored.size();
    }
  }
  PutBytes(out, data);
  return out;
}

Bytes StoredChunk(const Bytes& payload) {
  if (payload.size() > 0x7FFF) throw std::invalid_argument("chunk payload over 32767 bytes");
  Bytes out;
  PutBE16(out, static_cast<std::uint16_t>(0x8000 | payload.size()));
  PutBytes(out, payload);
  return out;
}

Bytes LzssChunk(const Bytes& compressed) {
  // A longer payload would set the header's top bit, which marks a chunk as stored raw.
  if (compressed.size() > 0x7FFF) throw std::invalid_argument("chunk payload over 32767 bytes");
  Bytes out;
  PutBE16(out, static_cast<std::uint16_t>(compressed.size()));
  PutBytes(out, compressed);
  return out;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TempDir::TempDir() {
#ifdef _WIN32
  // No mkdtemp there: a random name, taken only when the folder is new.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("brindle-test-" + std::to_string(random()));
    // False means that the name is taken already, so another one is tried.
    if (std::filesystem::create_directory(path)) {
      path_ = path;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
#else
  // mkdtemp writes the name it chose over the X's, so it needs a string it can change.
  std::string pattern = (std::filesystem::temp_directory_path() / "brindle-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
#endif
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken rights away from the folder; without them its contents could not be
  // removed. Errors are dropped, as a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace brindle::testing
