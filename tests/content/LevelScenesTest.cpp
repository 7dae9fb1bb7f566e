// The level scene's screens stack as a player needs: the stage's title card,
// which stays up for the first seconds of a ride, draws under the level's own
// canvas, so pausing at once shows the pause panel on top of it.

#include <gtest/gtest.h>

#include "bike/BikeFixture.h"
#include "content/LevelScenes.h"
#include "platform/ui/Canvas.h"
#include "session/PrefKeys.h"

namespace rr::test {
namespace {

using LevelScenesTest = BikeFixture;

TEST_F(LevelScenesTest, TheTitleCardDrawsUnderThePausePanel) {
  engine().prefs().setInt(keys::kMyLevel, 0);
  engine().prefs().setInt(keys::kMyStage, 0);
  buildLevelScene(world(), "Marine");
  for (int i = 0; i < 3 && !world().find("StageTitle"); ++i) step();
  GameObject* card = world().find("StageTitle");
  ASSERT_NE(card, nullptr) << "the title card comes up on the first frames";
  const Canvas* cardCanvas = card->getComponent<Canvas>();
  ASSERT_NE(cardCanvas, nullptr);
  int checked = 0;
  for (GameObject* o : world().objects()) {
    if (o->name() != "LevelPausePanel") continue;
    const Canvas* levelCanvas = o->getComponentInParent<Canvas>(true);
    ASSERT_NE(levelCanvas, nullptr);
    EXPECT_LT(cardCanvas->sortOrder, levelCanvas->sortOrder);
    ++checked;
  }
  EXPECT_EQ(checked, 1);
}

}  // namespace
}  // namespace rr::test
