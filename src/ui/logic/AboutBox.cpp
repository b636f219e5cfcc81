/*
 * Passes showing and closing to the face, closing through RunHandler.
 */
#include "ui/logic/AboutBox.h"

namespace brindle::ui::logic {

void AboutBox::Show() {
  face_.RunModal();
}

void AboutBox::Close() {
  RunHandler(face_, [this] { face_.EndModal(); });
}

}  // namespace brindle::ui::logic
