#pragma once

#include <string>
#include <vector>

#include "GaugeModel.h"
#include "Hooks.h"

namespace brindle::testing {

struct RecordedDirectories : DirectoryDisplay {
  std::vector<std::string> names;
  void AppendDirectory(const std::string& name) override { names.push_back(name); }
};

struct RecordedRow {
  std::string name;
  std::vector<std::string> details;
  bool operator==(const RecordedRow&) const = default;
};

struct RecordedEntries : EntryDisplay {
  std::vector<RecordedRow> rows;
  void AppendEntry(const std::string& fileName) override { rows.push_back({fileName, {}}); }
  void AddDetails(const std::string& type, const std::string& offset,
                  const std::string& size) override {
    rows.back().details = {type, offset, size};
  }
};

}  // namespace brindle::testing
