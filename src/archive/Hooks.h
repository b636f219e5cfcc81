#pragma once

// The hooks through which the core reports: a progress display, the
// directory names of a load and the entries of a listing. The windows and the
// command line supply their own; the do-nothing ones below serve a caller
// that wants to see nothing.

#include <cstdint>
#include <optional>
#include <string>

namespace brindle {

// A progress display: the minimum is always 0. The core checks the counts it
// sets as a maximum itself, so a display need not refuse any.
class ProgressHook {
 public:
  virtual ~ProgressHook() = default;
  virtual void SetMax(std::int32_t maximum) = 0;
  virtual void SetPosition(std::int32_t position) = 0;
  virtual std::int32_t Position() const = 0;
};

// Receives the directory names of a load, in archive order, lower-cased.
class DirectoryDisplay {
 public:
  virtual ~DirectoryDisplay() = default;
  virtual void AppendDirectory(const std::string& name) = 0;
};

// The texts of an extended listing's columns behind the name.
struct EntryDetails {
  std::string type;    // "Plain" or "LZSS"
  std::string offset;  // upper-case hexadecimal, at least four digits
  std::string size;    // decimal
  bool operator==(const EntryDetails&) const = default;
};

// One row of a listing: the entry's FileName as read, and its detail texts
// when the listing is extended.
struct ListedEntry {
  std::string fileName;
  std::optional<EntryDetails> details;
  bool operator==(const ListedEntry&) const = default;
};

// Receives a listing, one call per entry, in archive order.
class EntryDisplay {
 public:
  virtual ~EntryDisplay() = default;
  virtual void ShowEntry(const ListedEntry& entry) = 0;
};

// A progress display that shows nothing; it keeps the position, which the
// load reads back.
class NoProgress final : public ProgressHook {
 public:
  void SetMax(std::int32_t) override {}
  void SetPosition(std::int32_t position) override { position_ = position; }
  std::int32_t Position() const override { return position_; }

 private:
  std::int32_t position_ = 0;
};

class NoDirectoryDisplay final : public DirectoryDisplay {
 public:
  void AppendDirectory(const std::string&) override {}
};

class NoEntryDisplay final : public EntryDisplay {
 public:
  void ShowEntry(const ListedEntry&) override {}
};

}  // namespace brindle
