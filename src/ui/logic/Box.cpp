/*
 * Builds the Box values that the windows show, taking the caller's strings by move where it can;
 * nothing here displays a box.
 */
#include "ui/logic/BoxFace.h"

#include <utility>

namespace brindle::ui::logic {

Box InformationBox(std::string text) {
  return {"Information", BoxIcon::Information, std::move(text), {}};
}

Box ErrorBox(std::string text, std::string details) {
  return {"Error", BoxIcon::Error, std::move(text), std::move(details)};
}

std::string ErrorReportText(const std::string& message) {
  // Bytes compare as unsigned: a Latin-1 letter sorts above '.'.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
  // An empty message, or one ending in a space or newline, comes back unchanged.
  return message;
}

Box ErrorReport(const std::string& message) {
  return {ApplicationTitle, BoxIcon::Error, ErrorReportText(message), {}};
}

}  // namespace brindle::ui::logic
