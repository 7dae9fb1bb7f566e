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
    // The names between the header and the tiles.
    GameObject& row =
        uiObject(world, "Tricks", box->gameObject(), {0.5f, 0.5f}, {0, 150}, {620, 40});
    row.addComponent<UiImage>().color = kTile;
    counter.summaryText = label(world, row, "", 20, kWhite, "TricksText");
  }
  if (Transform* figures = canvas.transform().find("LevelCompletepanel/Box/RideStats")) {
    // The count in the place the ride's figures keep for it, on the right.
    GameObject& cell =
        uiObject(world, "Tricks", figures->gameObject(), {0.5f, 0.5f}, {264, 0}, {124, 92});
    cell.addComponent<UiImage>().color = kTile;
    GameObject& caption = uiObject(world, "Caption", cell, {0.5f, 1}, {0, -8}, {120, 26});
    label(world, caption, "TRICKS", 18, kAccent);
    GameObject& value = uiObject(world, "Value", cell, {0.5f, 0}, {0, 12}, {120, 44});
    counter.countText = label(world, value, "", 28, kWhite, "TricksCount");
  }
}

}  // namespace rr
