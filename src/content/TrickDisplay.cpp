#include "content/TrickDisplay.h"

#include "content/UiWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "session/TrickCounter.h"

namespace rr {

void buildTrickDisplay(World& world, GameObject& canvas) {
  using namespace widgets;
  GameObject& counterObject = world.create("TrickCounter");
  TrickCounter& counter = counterObject.addComponent<TrickCounter>();
  if (Transform* hud = canvas.transform().find("HUDPanel")) {
    // Upper middle, clear of the progress bar and of the bike.
    GameObject& popup =
        uiObject(world, "TrickPopup", hud->gameObject(), {0.5f, 1}, {0, -170}, {640, 80});
    popup.addComponent<UiImage>().color = {0.05f, 0.06f, 0.1f, 0.55f};
    counter.popupText = label(world, popup, "", 48, kAccent, "TrickName");
    counter.popup = popup;
  }
  if (Transform* box = canvas.transform().find("LevelCompletepanel/Box")) {
    // Between the tiles and the buttons.
    GameObject& row =
        uiObject(world, "Tricks", box->gameObject(), {0.5f, 0.5f}, {0, -38}, {620, 36});
    row.addComponent<UiImage>().color = kTile;
    counter.summaryText = label(world, row, "", 20, kWhite, "TricksText");
  }
}

}  // namespace rr
