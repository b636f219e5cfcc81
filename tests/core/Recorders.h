/*
 * Keeps a copy of each directory name and entry row handed to the display hooks, in call order,
 * for tests to compare.
 */
#pragma once

#include <string>
#include <vector>

#include "archive/Hooks.h"

namespace brindle::testing {

struct RecordedDirectories : DirectoryDisplay {
  std::vector<std::string> names;
  void AppendDirectory(const std::string& name) override { names.push_back(name); }
};

struct RecordedEntries : EntryDisplay {
  std::vector<ListedEntry> rows;
  void ShowEntry(const ListedEntry& entry) override { rows.push_back(entry); }
};

}  // namespace brindle::testing
