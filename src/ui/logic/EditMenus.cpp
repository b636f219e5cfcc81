/*
 * Maps each edit command to its menu text and its key through two stateless switches.
 */
#include "ui/logic/EditMenus.h"

#include "ui/logic/WindowTexts.h"

namespace brindle::ui::logic {

const char* CommandText(EditCommand command) {
  switch (command) {
    case EditCommand::Open:
      return texts::OpenEntry;
    case EditCommand::Extract:
      return texts::ExtractEntries;
    case EditCommand::ReplaceWithFile:
      return texts::ReplaceWithFile;
    case EditCommand::Remove:
      return texts::RemoveEntries;
    case EditCommand::AddFiles:
      return texts::AddFiles;
    case EditCommand::NewDirectory:
      return texts::NewDirectory;
    case EditCommand::VerifyArchive:
      return texts::VerifyArchive;
    case EditCommand::SaveAsNewArchive:
      return texts::SaveAsNewArchive;
    case EditCommand::DiscardChanges:
      return texts::DiscardChanges;
  }
  // Reached only by a value outside the enumeration; as the switch has no default, compilers can
  // warn of a command without a text.
  return "";
}

CommandKey KeyOf(EditCommand command) {
  switch (command) {
    case EditCommand::Remove:
      return CommandKey::Delete;
    case EditCommand::SaveAsNewArchive:
      return CommandKey::CtrlS;
    // A new command lands here without any warning, so one with a key needs its own case.
    default:
      return CommandKey::None;
  }
}

}  // namespace brindle::ui::logic
