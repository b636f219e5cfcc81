/*
 * Holds what the commands share: opening an archive, turning a user's selector into directory
 * numbers, and wording failures with their place. Whereabouts keeps the archive's path and,
 * between EnterDirectory and LeaveDirectory, the current directory, which FailureLine falls back
 * on when a failure has no place of its own. Selectors are matched against the index, so
 * LoadArchive has to run before ResolveDirectory or ChooseDirectories.
 */
#include "cli/ArchiveSession.h"

#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "archive/Hooks.h"
#include "archive/format/Listing.h"
#include "archive/platform/WideNames.h"
#include "cli/NameQuoting.h"

namespace brindle::cli {
namespace {

// Accepts one to nine digits and no sign, so the value is at most 999999999 and stoll cannot throw
// on it. Longer digit strings are treated as names.
bool IsNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::string PlaceText(const FailurePlace& place, NameTarget target) {
  std::string text = "directory " + std::to_string(place.directory) + " \"" +
                     QuoteName(LowerCaseName(place.directoryName), target) + "\"";
  // Entries count from 1; 0 means that the place is the directory as a whole, and the text then
  // stops after its name.
  if (place.entry > 0) {
    text += ", entry " + std::to_string(place.entry);
    if (place.entryName) text += " \"" + QuoteName(*place.entryName, target) + "\"";
  }
  return text;
}

void Whereabouts::EnterDirectory(std::int64_t number, std::string name) {
  // Starts from an empty place, so nothing of the directory entered before remains.
  directory_.emplace();
  directory_->directory = number;
  directory_->directoryName = std::move(name);
}

void Whereabouts::LeaveDirectory() {
  directory_.reset();
}

FailurePlace Whereabouts::EntryPlace(std::int32_t k, const std::string& fileName) const {
  // Works on a copy, so the stored directory never gains an entry. Outside any directory it starts
  // from an empty place.
  FailurePlace place = directory_.value_or(FailurePlace{});
  place.entry = k;
  place.entryName = fileName;
  return place;
}

std::string Whereabouts::Place(const std::optional<FailurePlace>& struck, NameTarget target) const {
  if (struck) return PlaceText(*struck, target);
  if (directory_) return PlaceText(*directory_, target);
  return "";
}

std::string Whereabouts::FailureLine(const std::string& text,
                                     const std::optional<FailurePlace>& struck) const {
  // The line is meant for standard error, so names are quoted for what that stream is connected
  // to.
  const NameTarget target = NameTargetOf(STDERR_FILENO);
  std::string line = "brindle-cli: " + WithTypedPaths(archive_, target) + ": ";
  std::string place = Place(struck, target);
  if (!place.empty()) line += place + ": ";
  // A failure's text may carry a name from the archive (a refused name):
  // its control bytes are escaped too, so that none reaches the terminal.
  // A console is given what the user typed as it is held, where a
  // character above U+00FF is a zero byte and two bytes: those stay.
  static const char kHex[] = "0123456789abcdef";
  const std::string shown = WithTypedPaths(text, target);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const char c = shown[i];
    // Where char is signed, a byte such as 0xE9 would be negative and pass the test for control
    // bytes below; unsigned, it is 233 and is kept.
    const auto byte = static_cast<unsigned char>(c);
    if (target == NameTarget::Console && TypedCharacterAt(shown, i) != 0) {
      line.append(shown, i, 3);
      // With the loop's own step this passes all three bytes of the typed character.
      i += 2;
    } else if (byte < 0x20 || byte == 0x7F) {
      // The high half comes first: byte 0x1B gives digits 1 and b, shown as \x1b. A line feed
      // becomes \x0a, so the text cannot break the line.
      line += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    } else {
      line += c;
    }
  }
  return line;
}

std::string Whereabouts::FailureLine(const Failure& failure) const {
  return FailureLine(failure.Text(), failure.Place());
}

// A script is told that a file with a negative DirectoryCount is no archive
// (CountRule::NoNegative), where the windows follow the gauge's rule.
void LoadArchive(ArchiveState& state, const std::string& path) {
  NoProgress progress;
  NoDirectoryDisplay directories;
  state.LoadIndex(path, progress, directories, CountRule::NoNegative);
}

// Takes the source over from the caller, whose pointer is empty afterwards.
void LoadArchive(ArchiveState& state, std::unique_ptr<ByteSource> source) {
  NoProgress progress;
  NoDirectoryDisplay directories;
  state.LoadIndex(std::move(source), progress, directories, CountRule::NoNegative);
}

std::string ShownName(const DirectoryIndex& index, std::int64_t i) {
  return LowerCaseName(index.Name(i));
}

std::int64_t ResolveDirectory(const DirectoryIndex& index, const std::string& selector) {
  std::int64_t count = static_cast<std::int64_t>(index.NameCount());
  // Digits are read as a number before any name is compared: in an archive of 5 directories "12"
  // fails, even if one of them is named "12". No lower bound is needed, as IsNumber admits no
  // minus sign.
  if (IsNumber(selector)) {
    std::int64_t number = std::stoll(selector);
    if (number < count) return number;
    throw CommandFailure("no directory number " + selector + " (the archive has " +
                         std::to_string(count) + (count == 1 ? " directory" : " directories") +
                         ")");
  }
  std::string wanted = LowerCaseName(selector);
  // All matches are collected rather than stopping at the first, so that the message can list each
  // number to choose from, such as "0, 3".
  std::vector<std::int64_t> matches;
  for (std::int64_t i = 0; i < count; ++i) {
    if (ShownName(index, i) == wanted) matches.push_back(i);
  }
  if (matches.empty()) throw CommandFailure("no directory named \"" + selector + "\"");
  if (matches.size() > 1) {
    std::string numbers;
    for (std::int64_t i : matches) numbers += (numbers.empty() ? "" : ", ") + std::to_string(i);
    throw CommandFailure("several directories are named \"" + wanted + "\" (numbers " + numbers +
                         "); give the number instead");
  }
  return matches.front();
}

std::vector<std::int64_t> ChooseDirectories(const DirectoryIndex& index,
                                            const std::string& selector) {
  // An empty selector is dealt with here and does not reach ResolveDirectory, which would look for
  // a directory with an empty name. The list is empty only when the archive has no directories.
  if (!selector.empty()) return {ResolveDirectory(index, selector)};
  std::vector<std::int64_t> all;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(index.NameCount()); ++i) all.push_back(i);
  return all;
}

}  // namespace brindle::cli
