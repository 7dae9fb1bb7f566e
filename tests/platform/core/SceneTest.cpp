/*
 * Exercises scene loading through a running engine: a load is queued and swaps the world at the
 * end of a frame, unknown scenes are refused with a message, and the game's own scenes keep their
 * order and share one session object. The fixtures fill the build list in their constructors; each
 * test then asks for a load, advances the engine and only afterwards looks at the world. The clock
 * test builds separate engines instead, so that each run starts with no history.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/prefs/MemoryPreferences.h"
#include "session/OverAllGameMannager.h"
#include "support/EngineFixture.h"

namespace rr {
namespace {

class SceneTest : public test::EngineFixture {
 protected:
  SceneTest() {
    engine().scenes().add("First", [](World& w) {
      w.create("Thing");
      w.create("Keeper").keepAcrossSceneLoads();
    });
    engine().scenes().add("Second", [](World& w) { w.create("Other"); });
  }
};

TEST_F(SceneTest, LoadTakesEffectAtTheEndOfTheFrame) {
  SceneManager& scenes = engine().scenes();
  EXPECT_EQ(scenes.activeIndex(), -1);
  ASSERT_TRUE(scenes.load("First"));
  EXPECT_EQ(scenes.activeName(), "");
  step();
  EXPECT_EQ(scenes.activeName(), "First");
  EXPECT_NE(world().find("Thing"), nullptr);

  // Scenes are numbered from 0 in the order they were added, so index 1 is "Second"; the -1 read
  // above means no scene is active.
  auto handle = scenes.loadInBackground(1);
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(handle->done);
  step();
  EXPECT_TRUE(handle->done);
  EXPECT_EQ(scenes.activeIndex(), 1);
  EXPECT_EQ(world().find("Thing"), nullptr);
  EXPECT_NE(world().find("Keeper"), nullptr) << "kept across scene loads";
  EXPECT_NE(world().find("Other"), nullptr);
}

// Destroys its object a second after its first physics step, and notes the
// step it saw last.
struct TimedWreck : Behaviour {
  int steps = 0;
  int* lastStep = nullptr;
  void onPhysicsStep() override {
    // Only the first step asks for the destroy. The count goes out on each step, so what remains
    // is the last step that ran.
    if (++steps == 1) world().destroy(gameObject(), 1.0f);
    *lastStep = steps;
  }
};

// Frames of `before` seconds (the menus at some drawing rate), then a scene
// whose timed destroy is watched over frames of one physics step each.
int lastStepAfter(double before) {
  Log log;
  MemoryPreferences prefs;
  OsServices os(std::filesystem::temp_directory_path() / "rr-test-unused", log);
  Engine engine(log, prefs, os);
  int lastStep = 0;
  engine.scenes().add("Menu", [](World&) {});
  engine.scenes().add("Ride", [&lastStep](World& w) {
    w.create("Wreck").addComponent<TimedWreck>().lastStep = &lastStep;
  });
  engine.scenes().load("Menu");
  // Seven frames of 1/60 s make about 0.117 s, or 5.83 steps of 0.02 s. The odd remainder would
  // shift the timed destroy if it carried over into the ride.
  for (int i = 0; i < 7; ++i) engine.frame(before);
  // This load is still queued here and takes effect at the end of the first of the 100 frames
  // below, which leaves ample steps for the one-second wait.
  engine.scenes().load("Ride");
  for (int i = 0; i < 100; ++i) engine.frame(Time::kFixedStep);
  return lastStep;
}

TEST(SceneClockTest, ASceneTimesItsStepsAlikeWhateverFrameTimesRanBefore) {
  const int fresh = lastStepAfter(Time::kFixedStep);
  EXPECT_GT(fresh, 45);
  EXPECT_LT(fresh, 55);
  for (double before : {1.0 / 30, 1.0 / 60, 1.0 / 144, 0.3})
    EXPECT_EQ(lastStepAfter(before), fresh) << "after frames of " << before << " s";
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithAMessage) {
  EXPECT_FALSE(engine().scenes().load("Nowhere"));
  EXPECT_FALSE(engine().scenes().load(7));
  EXPECT_EQ(engine().scenes().loadInBackground("Nowhere"), nullptr);
  EXPECT_TRUE(log().contains(
      "Scene 'Nowhere' couldn't be loaded because it has not been added to the build list."));
  EXPECT_TRUE(log().contains(
      "Scene with build index 7 couldn't be loaded because it is not in the build list."));
}

class GameScenesTest : public test::EngineFixture {
 protected:
  GameScenesTest() { registerGameScenes(engine().scenes()); }
  // OA_GM is static and outlives the engine of one test, so it is cleared here; otherwise the next
  // test would start with this one's manager.
  ~GameScenesTest() override { OverAllGameMannager::OA_GM.reset(); }
};

TEST_F(GameScenesTest, BuildListMatchesTheGamesScenes) {
  const char* names[] = {"Splash", "Menu",   "LevelModes", "Marine",     "City",
                         "Desert", "Snow",   "Garage",     "HumanGarage"};
  ASSERT_EQ(engine().scenes().sceneCount(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(engine().scenes().indexOf(names[i]), i) << names[i];
}

TEST_F(GameScenesTest, SessionStateSurvivesLoadsAndLaterCopiesRemoveThemselves) {
  engine().scenes().load("Splash");
  step();
  Ref<OverAllGameMannager> first = OverAllGameMannager::OA_GM;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->PreviousScreenForLevelMode, "Menu");
  // Values that differ from the starting ones, so a manager rebuilt by a later load would show up
  // as a reset.
  first->PreviousScreenForLevelMode = "HumanGarage";
  first->miliSec = 37;

  for (const char* scene : {"Menu", "Marine", "Menu"}) {
    engine().scenes().load(scene);
    step();
    EXPECT_EQ(OverAllGameMannager::OA_GM, first) << scene;
    int copies = 0;
    for (GameObject* o : world().objects()) copies += o->getComponent<OverAllGameMannager>() != nullptr;
    EXPECT_EQ(copies, 1) << "the copy destroyed itself";
  }
  EXPECT_EQ(first->PreviousScreenForLevelMode, "HumanGarage");
  EXPECT_FLOAT_EQ(first->miliSec, 37);
}

}  // namespace
}  // namespace rr
