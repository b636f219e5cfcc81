#pragma once

#include <functional>
#include <optional>
#include <string>

#include "archive/Failures.h"

namespace brindle::testing {

// Runs action and gives the text of the Failure it throws, or "(no failure)".
inline std::string FailureText(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.Text();
  }
  return "(no failure)";
}

// Runs action and gives the place its Failure records, as
// "directory NAME/entry NAME" ("-" for a name not known, "/entry..." left
// out outside any entry), "(no place)" or "(no failure)".
inline std::string FailurePlaceText(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    const std::optional<FailurePlace>& place = failure.Place();
    if (!place) return "(no place)";
    std::string text = std::to_string(place->directory) + " " + place->directoryName;
    if (place->entry > 0) {
      text += "/" + std::to_string(place->entry) + " " + place->entryName.value_or("-");
    }
    return text;
  }
  return "(no failure)";
}

}  // namespace brindle::testing
