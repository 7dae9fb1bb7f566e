/*
 * Flips the stored ghost setting on each press and rereads the store for the caption, both at
 * start and after a press, so the text follows the saved value.
 */
#include "frontend/GhostSetting.h"

#include "platform/prefs/Preferences.h"
#include "platform/ui/Text.h"
#include "session/PrefKeys.h"
#include "session/StageBests.h"

namespace rr {

void GhostSetting::declare(Operations<GhostSetting>& ops) {
  ops.add("GhostToggleBtn", &GhostSetting::GhostToggleBtn);
}

void GhostSetting::GhostToggleBtn() {
  prefs().setInt(keys::kGhost, ghostSettingOn(prefs()) ? 0 : 1);
  showState();
}

void GhostSetting::onStart() {
  showState();
}

void GhostSetting::showState() {
  if (Text* t = GhostToggleText.get())
    t->setText(ghostSettingOn(prefs()) ? "GHOST ON" : "GHOST OFF");
}

}  // namespace rr
