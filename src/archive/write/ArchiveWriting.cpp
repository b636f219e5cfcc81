/*
 * Lays out a new archive as a tree of directory and entry records at the front, with the entries'
 * data behind it. The tree's length is computed from the plan before anything is written, so its
 * place can be reserved and data streamed behind it. ArchiveWriter's constructors check the plan
 * and fill that place, Append adds data at the end, and Finish, called last, writes the real tree
 * over the start. Both constructors and Append refuse to grow past kMaxArchiveBytes.
 */
#include "archive/write/ArchiveWriting.h"

#include <algorithm>

#include "archive/Failures.h"
#include "archive/format/DirectoryIndex.h"

namespace brindle {

// Highest byte first: 258 becomes 00 00 01 02, and -1 becomes FF FF FF FF.
void PutBE32(std::vector<std::uint8_t>& out, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

namespace {

// Counts bytes, not characters. The limit must stay within 255, since PutName stores the length in
// a single byte.
void CheckName(const std::string& name) {
  if (name.size() > kMaxNameBytes) {
    throw Failure("The name \"" + name + "\" is " + std::to_string(name.size()) +
                  " bytes long; an archive holds names of at most " +
                  std::to_string(kMaxNameBytes) + " bytes");
  }
}

}  // namespace

// The check comes before the first push, so a name that is too long leaves out unchanged.
void PutName(std::vector<std::uint8_t>& out, const std::string& name) {
  CheckName(name);
  out.push_back(static_cast<std::uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
}

void PutEntryRecord(std::vector<std::uint8_t>& out, const EntryRecord& record) {
  PutName(out, record.FileName);
  PutBE32(out, record.Type);
  PutBE32(out, record.Offset);
  PutBE32(out, record.Size);
  PutBE32(out, record.PackedSize);
}

namespace {

void PutWords(std::vector<std::uint8_t>& out, const SkippedWords& words) {
  for (std::int32_t word : words) PutBE32(out, word);
}

}  // namespace

void ThrowArchiveTooLarge(std::int64_t bytes) {
  throw Failure("The new archive would grow to " + std::to_string(bytes) +
                " bytes; an archive can hold at most " + std::to_string(kMaxArchiveBytes) +
                " (positions in it are signed 32-bit numbers)");
}

// Must count exactly what SerializeTree writes, because data starts right behind this length. One
// directory "a" holding one entry "b.c" gives 14 bytes for counts and names, plus two header tails
// and one record tail.
std::int64_t TreeBytes(const ArchivePlan& plan) {
  std::int64_t bytes = 4 + kHeaderTailBytes;
  for (const DirectoryPlan& directory : plan.directories) {
    bytes += 1 + static_cast<std::int64_t>(directory.name.size()) + 4 + kHeaderTailBytes;
    for (const EntryRecord& entry : directory.entries) {
      bytes += 1 + static_cast<std::int64_t>(entry.FileName.size()) + kRecordTailBytes;
    }
  }
  return bytes;
}

void CheckPlan(const ArchivePlan& plan) {
  if (plan.directories.size() > static_cast<std::size_t>(MaxDirectories)) {
    throw Failure("The new archive would hold " + std::to_string(plan.directories.size()) +
                  " directories; at most " + std::to_string(MaxDirectories) + " can be read");
  }
  for (const DirectoryPlan& directory : plan.directories) {
    CheckName(directory.name);
    // Also keeps the entry count within what SerializeTree can store as a signed 32-bit number.
    if (directory.entries.size() > static_cast<std::size_t>(kMaxArchiveBytes)) {
      ThrowArchiveTooLarge(TreeBytes(plan));
    }
    for (const EntryRecord& entry : directory.entries) CheckName(entry.FileName);
  }
  std::int64_t tree = TreeBytes(plan);
  if (tree > kMaxArchiveBytes) ThrowArchiveTooLarge(tree);
}

// All directory names come first, then each directory's count, words and entries in the same
// order, so a directory's name and its entries are matched by position alone.
std::vector<std::uint8_t> SerializeTree(const ArchivePlan& plan) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(TreeBytes(plan)));
  PutBE32(out, static_cast<std::int32_t>(plan.directories.size()));
  PutWords(out, plan.words);
  for (const DirectoryPlan& directory : plan.directories) PutName(out, directory.name);
  for (const DirectoryPlan& directory : plan.directories) {
    PutBE32(out, static_cast<std::int32_t>(directory.entries.size()));
    PutWords(out, directory.words);
    for (const EntryRecord& entry : directory.entries) PutEntryRecord(out, entry);
  }
  return out;
}

ArchiveWriter::ArchiveWriter(ArchiveSink& sink, ArchivePlan plan)
    : sink_(sink), plan_(std::move(plan)) {
  CheckPlan(plan_);
  treeBytes_ = TreeBytes(plan_);
  // The tree's place, filled in by Finish; written now so that the data
  // streams behind it.
  const std::vector<std::uint8_t> zeros(64 * 1024, 0);
  for (std::int64_t left = treeBytes_; left > 0;) {
    auto piece = static_cast<std::size_t>(std::min<std::int64_t>(left, zeros.size()));
    sink_.Write(zeros.data(), piece);
    left -= static_cast<std::int64_t>(piece);
  }
  position_ = treeBytes_;
}

// Copies the original whole, old tree included, so kept entries' Offsets stay valid. Finish later
// overwrites the first treeBytes_ bytes, so data of a kept entry lying there must be appended
// anew.
ArchiveWriter::ArchiveWriter(ArchiveSink& sink, ArchivePlan plan, ArchiveStream& original)
    : sink_(sink), plan_(std::move(plan)), keepsLayout_(true) {
  CheckPlan(plan_);
  treeBytes_ = TreeBytes(plan_);
  std::vector<std::uint8_t> piece(64 * 1024);
  original.Seek(0);
  while (const std::size_t received = original.ReadSome(piece.data(), piece.size())) {
    if (position_ + static_cast<std::int64_t>(received) > kMaxArchiveBytes) {
      ThrowArchiveTooLarge(position_ + static_cast<std::int64_t>(received));
    }
    sink_.Write(piece.data(), received);
    position_ += static_cast<std::int64_t>(received);
  }
  // An original shorter than the new tree: the tree's place is reserved
  // behind it, so that new data never lies under the tree.
  std::fill(piece.begin(), piece.end(), 0);
  // With an original of 100 bytes and a tree of 140, 40 zeros are added and new data starts at
  // 140; an original of 140 or more needs none.
  while (position_ < treeBytes_) {
    auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(treeBytes_ - position_, static_cast<std::int64_t>(piece.size())));
    sink_.Write(piece.data(), count);
    position_ += static_cast<std::int64_t>(count);
  }
}

// The Offset the next Append will write at, so it has to be read before that call.
std::int32_t ArchiveWriter::DataPosition() const {
  if (position_ > kMaxArchiveBytes) ThrowArchiveTooLarge(position_);
  return static_cast<std::int32_t>(position_);
}

void ArchiveWriter::Append(std::span<const std::uint8_t> data) {
  const std::int64_t end = position_ + static_cast<std::int64_t>(data.size());
  // Checked before writing, so data that would not fit leaves both the sink and position_ as they
  // were.
  if (end > kMaxArchiveBytes) ThrowArchiveTooLarge(end);
  sink_.Write(data.data(), data.size());
  position_ = end;
}

// Offsets and sizes have a fixed width, so their values don't affect the tree's length; a changed
// name length or entry count would make it miss the reserved place.
void ArchiveWriter::Finish() {
  const std::vector<std::uint8_t> tree = SerializeTree(plan_);
  sink_.WriteAt(0, tree.data(), tree.size());
}

}  // namespace brindle
