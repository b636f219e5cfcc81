#pragma once

// The names a mounted archive shows. An entry name, or a part of a
// directory's name between two '\', becomes one name in a folder. Most names
// are shown as they are; a few cannot be:
//
//   - a zero byte, '/' and '%' are written as '%' and two upper-case
//     hexadecimal digits: %00, %2F, %25 ('%' always, so that every '%' in a
//     shown name starts an escape and reading one back is never in doubt);
//   - "." and ".." are shown as %2E and %2E%2E;
//   - the empty name is shown as a lone %;
//   - the second, third, ... holder of one shown name in a folder (two
//     entries of one name, two directories that map to one folder, or a
//     file beside a folder of its name) get %~2, %~3, ... appended, in the
//     order: folders first, then entries, each in archive order.
//
// So every name reads back to exactly one entry or directory part: undo the
// %XX escapes, and a trailing %~N says which of several of that name it is.

#include <optional>
#include <string>

namespace brindle {

// The shown form of one name, before duplicates are numbered.
std::string EscapedName(const std::string& name);

// The shown form of the n-th (n >= 2) holder of an escaped name.
std::string DuplicateName(const std::string& escaped, int n);

// What a shown name stands for: the original bytes and which holder of that
// name it is (1 for the first). Empty for a text that EscapedName and
// DuplicateName never produce.
struct OriginalName {
  std::string name;
  int occurrence = 1;
  bool operator==(const OriginalName&) const = default;
};
std::optional<OriginalName> UnescapedName(const std::string& shown);

}  // namespace brindle
