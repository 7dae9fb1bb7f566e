// The level scene's screens stack as a player needs: the stage's title card,
// which stays up for the first seconds of a ride, draws under the level's own
// canvas, so pausing at once shows the pause panel on top of it.

#include <gtest/gtest.h>

#include "bike/BikeFixture.h"
#include "content/CameraRig.h"
#include "content/LevelScenes.h"
#include "content/stages/StageContent.h"
#include "content/stages/StageFile.h"
#include "platform/core/World.h"
#include "session/LevelManager.h"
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

// Only the ridden stage is built in full; every stage keeps its start and
// finish by index, and the picture comes from behind the ridden stage's start
// until the follow camera takes the bike.
TEST_F(LevelScenesTest, TheRiddenStageIsBuiltAndSeenFromBehindItsStart) {
  engine().prefs().setInt(keys::kMyLevel, 0);
  engine().prefs().setInt(keys::kMyStage, 2);
  const stages::LoadResult file = stages::loadStageFile(stages::stageFilePath("Marine"));
  ASSERT_TRUE(file.file) << file.error;
  {
    World::Batch batch(world());
    buildLevelScene(world(), "Marine");
  }
  const LevelManager* level = LevelManager::inst.get();
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->MyLevels.size(), file.file->stages.size());
  for (size_t i = 0; i < file.file->stages.size(); ++i) {
    EXPECT_EQ(level->bikePositions[i]->transform().position(), file.file->stages[i].start) << i;
    EXPECT_EQ(level->completeObject[i]->tag(), "Complete") << i;
    const StageContent* lazy = level->MyLevels[i]->getComponent<StageContent>();
    EXPECT_EQ(lazy == nullptr, i == 2) << i << ": only the ridden stage is built whole";
    EXPECT_EQ(level->MyLevels[i]->activeSelf(), i == 2) << i;
  }
  const Vector3 start = file.file->stages[2].start;
  const Transform& rig = world().find("Main Camera")->transform();
  EXPECT_EQ(rig.position(), start + Vector3(0, kRideFraming.height, -kRideFraming.distance));
  EXPECT_GT(dot(rig.forward(), (start - rig.position()).normalized()), 0.999f);
}

}  // namespace
}  // namespace rr::test
