#include "garage/GarageNameplate.h"

#include "platform/prefs/Preferences.h"
#include "platform/ui/Text.h"

namespace rr {

void GarageNameplate::onFrame() {
  if (names.empty()) return;
  const int shown = prefs().getInt(shownKey);
  if (shown < 0 || static_cast<size_t>(shown) >= names.size()) return;
  if (nameText) nameText->setText(names[static_cast<size_t>(shown)]);
  if (positionText)
    positionText->setText(std::to_string(shown + 1) + " / " + std::to_string(names.size()));
}

}  // namespace rr
