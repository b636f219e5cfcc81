#pragma once

#include <functional>
#include <string>

#include "archive/Failures.h"

namespace brindle::testing {

// Runs action and gives the text of the Failure it throws, or "(no failure)".
inline std::string FailureText(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "(no failure)";
}

}  // namespace brindle::testing
