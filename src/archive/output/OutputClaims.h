#pragma once

// Names that collide in the output of one run.
//
// Two entries of one name in one directory, two directories that map to one
// folder (Data and DATA both become data/ when a whole archive is extracted), or a file
// and a folder of one name in one folder, would make the later write replace
// or block the earlier one. OutputClaims keeps what a run has put in each
// folder so far, by CollisionKey, and settles each collision by a rule.
// The decisions depend only on the order of the claims, so a run can claim
// everything once to plan (count, refuse before writing) and again, in the
// same order, as it writes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "archive/platform/HeldFolder.h"

namespace brindle {

// The form of a name under which two names are one file in a folder: the
// system's own folding (FolderNameKey, PathRules.h).
std::string CollisionKey(const std::string& name);

enum class CollisionRule {
  Replace,  // the later one replaces the earlier (reported)
  Skip,     // the later one is not written
  Number,   // the later one is written as NAME~2, NAME~3, ...
  Fail,     // the run stops
};

// One collision, as a path relative to the output folder.
struct Collision {
  std::string path;       // what the later one would have been written as
  std::string writtenAs;  // the path used instead (Number), or path (Replace)
  bool skipped = false;   // Skip: not written
  bool folder = false;    // a directory's folder rather than an entry's file
  // What was written earlier under the name: its path as it was written
  // (another case of the name, or another name of the same file), and
  // whether it was a file.
  std::string earlier;
  bool earlierFile = false;
};

class OutputClaims {
 public:
  using Report = std::function<void(const Collision& collision)>;

  // report is told of each collision before the rule is applied; for Fail
  // it may throw to stop, which it should.
  OutputClaims(CollisionRule rule, Report report) : rule_(rule), report_(std::move(report)) {}

  // Claims the folder parts (below the output folder) as the home of one
  // directory. Folders above it may be shared with other directories; the
  // folder itself may not, nor may any part be an earlier file. Returns the
  // parts to write into, or nothing when the directory is skipped.
  std::optional<std::vector<std::string>> ClaimFolder(const std::vector<std::string>& parts);

  // Claims name in the folder of the given (claimed) parts. Returns the name
  // to write, or nothing when the entry is skipped.
  std::optional<std::string> ClaimFile(const std::vector<std::string>& folder,
                                       const std::string& name);

  // name, claimed in folder already, turned out to reach the file written
  // earlier as earlier (see WrittenFiles): settles that as a collision.
  // Returns the name to write, or nothing when the entry is skipped.
  std::optional<std::string> ClaimAgainAsAlias(const std::vector<std::string>& folder,
                                               const std::string& name, const std::string& earlier);

 private:
  struct Held {
    bool file = false;
    bool folder = false;
    bool home = false;  // the folder of a directory
    std::string name;   // as first claimed
  };
  using FolderTable = std::unordered_map<std::string, Held>;

  FolderTable& TableOf(const std::vector<std::string>& folder);
  // Settles a collision of name in table; returns the name to use.
  // earlier is the path written before, and earlierFile whether as a file.
  std::optional<std::string> Settle(FolderTable& table, const std::vector<std::string>& folder,
                                    const std::string& name, bool isFolder,
                                    const std::string& earlier, bool earlierFile);
  // Marks name as claimed in table, as a file or a folder.
  Held& Mark(FolderTable& table, const std::string& name);

  CollisionRule rule_;
  Report report_;
  std::map<std::string, FolderTable> folders_;
};

// folder's parts and name joined with '/'.
std::string RelativePath(const std::vector<std::string>& folder, const std::string& name);

// The files a run has written, known by their identity, so that a name
// that reaches one of them under another name is told as a collision: on
// Windows the short (8.3) alias of a file written under its long name
// (LONGFI~1.TXT for LongFileName.txt), which no comparison of names finds.
class WrittenFiles {
 public:
  // The path (as recorded) of the file written earlier in this run that
  // name in folder reaches, if any.
  std::optional<std::string> EarlierFile(const HeldFolder& folder, const std::string& name) const;
  // Records what stands under name in folder, if anything, as written at
  // path.
  void Record(const HeldFolder& folder, const std::string& name, const std::string& path);

 private:
  // The path of each file written, by its device and inode (or volume and
  // file index).
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> files_;
};

}  // namespace brindle
