#include "ui/logic/AboutBox.h"

namespace brindle::ui::logic {

void AboutBox::Show() {
  face_.RunModal();
}

void AboutBox::Button1Click() {
  RunHandler(face_, [this] { face_.EndModal(); });
}

}  // namespace brindle::ui::logic
