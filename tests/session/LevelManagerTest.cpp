/*
 * Loads the level scene through the fixture and checks the state it starts in: the stage and
 * music, the canvas card, the fog, and the way out when a stage has no content. Preferences and
 * fixture fields are set before loadLevel(), because the starting scene takes its choices from
 * them. Some effects come only after further frames, hence the explicit step() calls.
 */
#include "session/LevelManager.h"

#include <gtest/gtest.h>

#include "session/LevelFixture.h"

namespace rr {
namespace {

class LevelManagerTest : public test::LevelFixture {};

TEST_F(LevelManagerTest, ShowsTheChosenStageAndPublishesItself) {
  prefs().setInt(keys::kMyStage, 1);
  prefs().setInt(keys::kMyLevel, 2);
  loadLevel();
  ASSERT_TRUE(LevelManager::inst);
  const LevelManager& level = *LevelManager::inst;
  EXPECT_FALSE(level.MyLevels[0]->activeSelf());
  EXPECT_TRUE(level.MyLevels[1]->activeSelf());
  EXPECT_FALSE(level.MyLevels[2]->activeSelf());
  EXPECT_EQ(MyMusicMannager::OA_MM->MyMusicAudioSource->clip, tracks[2]);
}

TEST_F(LevelManagerTest, TheCanvasTemplateArrivesOnALaterFrame) {
  engine().scenes().load("Level");
  step();  // the load takes effect at the end of this frame
  EXPECT_EQ(world().find("Card"), nullptr);
  step();
  GameObject* card = world().find("Card");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->transform().position(), (Vector3{3, 4, 5}));
  step(3);
  int cards = 0;
  for (GameObject* o : world().objects()) cards += o->name() == "Card";
  EXPECT_EQ(cards, 1);
}

TEST_F(LevelManagerTest, FogIsSwitchedOnOnlyWhenAsked) {
  Renderer& renderer = *rendererSystem;
  for (bool on : {false, true}) {
    // Cleared before each load, so the value checked comes from this load and not from the pass
    // before.
    renderer.settings().fog = false;
    fogOn = on;
    loadLevel();
    EXPECT_EQ(renderer.settings().fog, on);
  }
}

TEST_F(LevelManagerTest, ALeftoverMenuCanvasIsRemoved) {
  // The canvas would outlive the scene change by itself, so its absence shows that the level
  // removed it.
  world().create("Master Canves").keepAcrossSceneLoads();
  loadLevel();
  EXPECT_EQ(world().find("Master Canves"), nullptr);
}

TEST_F(LevelManagerTest, NegativeStageNumbersHaveNoContentEither) {
  prefs().setInt(keys::kMyStage, -1);
  loadLevel();
  EXPECT_TRUE(log().contains("LevelManager: stage -1 of scene 'Level' has no content; back to Menu"));
  step(2);
  EXPECT_EQ(engine().scenes().activeName(), "Menu");
}

}  // namespace
}  // namespace rr
