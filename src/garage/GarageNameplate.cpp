/*
 * Polls a stored index instead of being told about changes, so one component serves any garage
 * that writes its key. An index outside the names leaves the previous texts and gauges standing.
 */
#include "garage/GarageNameplate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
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
  // A gauge with fewer values than there are names keeps its last width for the models it does not
  // cover.
  for (const Gauge& g : gauges)
    if (g.fill && static_cast<size_t>(shown) < g.values.size())
      g.fill->transform().setLocalScale({g.values[static_cast<size_t>(shown)], 1, 1});
}

}  // namespace rr
