#pragma once

#include <cstdint>
#include <string>

namespace brindle {

// A progress display: the minimum is always 0. SetMax may refuse a maximum
// below 0 by throwing RangeFailure.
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

// Receives a listing: one row per entry, and for an extended listing the
// detail texts of the row just appended.
class EntryDisplay {
 public:
  virtual ~EntryDisplay() = default;
  virtual void AppendEntry(const std::string& fileName) = 0;
  virtual void AddDetails(const std::string& typeText, const std::string& offsetText,
                          const std::string& sizeText) = 0;
};

}  // namespace brindle
