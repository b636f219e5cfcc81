#pragma once

// Writing a DAT archive (the layout is described in ArchiveFormat.h).
//
// The tree (header, names, blocks and their records) comes first in the
// file, but the records hold the Offset of each entry's data, which is known
// only once the data before it has been written. Every name and every count
// is known before any data, though, so the tree's size is known: the writer
// reserves that many bytes at the start, streams the entries' data behind
// them as it comes, and writes the tree into the reserved place last. No
// entry's data is ever held whole in memory.
//
// Positions in the archive are signed 32-bit numbers, so an archive may not
// pass kMaxArchiveBytes (ArchiveFormat.h): a write that would carry it
// further fails, it never wraps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/format/ArchiveStream.h"

namespace brindle {

// The three words that the reader skips, behind DirectoryCount and behind
// each EntryCount; a new archive writes zeros, a repacked one keeps them.
using SkippedWords = std::array<std::int32_t, 3>;

struct DirectoryPlan {
  std::string name;  // as stored (not lower-cased)
  SkippedWords words{};
  std::vector<EntryRecord> entries;  // Offset, Size and PackedSize set by the caller
};

struct ArchivePlan {
  SkippedWords words{};
  std::vector<DirectoryPlan> directories;
};

// Serialization of the fields, big-endian, a name with its length byte.
// PutName fails (Failure) for a name over kMaxNameBytes.
void PutBE32(std::vector<std::uint8_t>& out, std::int32_t value);
void PutName(std::vector<std::uint8_t>& out, const std::string& name);
void PutEntryRecord(std::vector<std::uint8_t>& out, const EntryRecord& record);

// Fails with a Failure naming the first thing that no archive can hold: a
// name over kMaxNameBytes, more than MaxDirectories directories, a tree
// that would not fit below kMaxArchiveBytes.
void CheckPlan(const ArchivePlan& plan);

// The bytes the tree of plan takes: header, names, blocks with records.
std::int64_t TreeBytes(const ArchivePlan& plan);

// The tree of plan as it lies at the start of the archive.
std::vector<std::uint8_t> SerializeTree(const ArchivePlan& plan);

// Where an archive is written: bytes appended at the end, and bytes put at
// a position already written (the reserved tree).
class ArchiveSink : public ByteSink {
 public:
  virtual void WriteAt(std::int64_t position, const std::uint8_t* bytes, std::size_t count) = 0;
};

// Writes one archive: construct it with the plan (checked, and its tree's
// place reserved), append each entry's data, setting the entry's Offset to
// DataPosition() before its first byte, then Finish().
//
// A writer that keeps a layout starts from a copy of the original archive,
// byte for byte: entries whose data stays where it was keep their Offsets,
// new data is appended behind the original's last byte, and Finish writes
// the new tree over the original's at the start.
class ArchiveWriter {
 public:
  ArchiveWriter(ArchiveSink& sink, ArchivePlan plan);
  // Keeps original's layout (see above).
  ArchiveWriter(ArchiveSink& sink, ArchivePlan plan, ArchiveStream& original);

  // Whether the original's layout is kept, and where the new tree ends:
  // data before that must move.
  bool KeepsLayout() const { return keepsLayout_; }
  std::int64_t TreeEnd() const { return treeBytes_; }

  ArchivePlan& Plan() { return plan_; }
  EntryRecord& Entry(std::size_t directory, std::size_t entry) {
    return plan_.directories[directory].entries[entry];
  }

  // Where the next data byte goes; fails when that lies past kMaxArchiveBytes.
  std::int32_t DataPosition() const;
  // Appends data; fails, before writing, when it would pass kMaxArchiveBytes.
  void Append(std::span<const std::uint8_t> data);
  // The bytes written so far.
  std::int64_t Size() const { return position_; }

  // Writes the tree, with the entries' fields as they are now, into its
  // reserved place.
  void Finish();

 private:
  ArchiveSink& sink_;
  ArchivePlan plan_;
  std::int64_t treeBytes_ = 0;
  std::int64_t position_ = 0;
  bool keepsLayout_ = false;
};

// The failure for an archive that would pass kMaxArchiveBytes.
[[noreturn]] void ThrowArchiveTooLarge(std::int64_t bytes);

}  // namespace brindle
