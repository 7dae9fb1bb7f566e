// The selection screen as the game builds it: the three lock systems, video
// unlocks through the reward dispatch, the stage choice and the back path.

#include "frontend/FrontEndFixture.h"
#include "frontend/LevelModeMannager.h"
#include "platform/anim/Animator.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "session/OverAllGameMannager.h"
#include "session/PrefKeys.h"

namespace rr::test {
namespace {

// Opens the selection screen in a headless run and drives it through stored lock values, clicks on
// named objects and the reward payout. Results are read back from the preferences, the activity of
// objects and the state of buttons. The stored keys link the steps: a click writes the chosen
// mode, environment or stage, and the payout unlocks what those keys name. Lock values therefore
// go into the store before load(), and a test that changes them under a running screen calls the
// screen's own method afterwards.
class LevelModeMannagerTest : public FrontEndFixture {
 protected:
  // Looked up on each call, so a test that loads the scene again gets the current instance. Needs
  // a loaded selection scene.
  LevelModeMannager& screen() { return *LevelModeMannager::LM_Instance; }
  // The path must name an object that carries a Button, since the result is dereferenced
  // unchecked.
  bool interactable(const std::string& path) {
    return object(path).getComponent<Button>()->interactable();
  }
  // Returns the sprite's address, so comparisons test that it is the same sprite object, not that
  // two pictures look alike.
  const Sprite* picture(const std::string& path) {
    return object(path).getComponent<UiImage>()->sprite.get();
  }
  // Through the lists to the stage list of `environment`.
  void openStages(int environment) {
    // Environment 0 is unlocked by the screen itself; for the others the test must store 2 under
    // lockedLevel before loading.
    click("Mode0");
    click("Level" + std::to_string(environment));
  }
};

TEST_F(LevelModeMannagerTest, FreshInstallOpensOnlyTheFirstOfEveryList) {
  load("LevelModes");
  ASSERT_TRUE(LevelModeMannager::LM_Instance);
  // The test has stored no locks, so these values come from the scene's start. Stage 0 is opened
  // in every environment, even in those still locked.
  EXPECT_EQ(prefs().getInt(keys::lockedMode(0)), keys::kUnlocked);
  EXPECT_EQ(prefs().getInt(keys::lockedLevel(0)), keys::kUnlocked);
  for (int e = 0; e < keys::kEnvironmentCount; ++e)
    EXPECT_EQ(prefs().getInt(keys::lockedStage(e, 0)), 2) << e;
  EXPECT_TRUE(active("Mode0"));
  EXPECT_FALSE(active("ModeLock0"));
  // Each mode is a pair of objects, the mode and its lock, of which one is shown. Environments
  // have a single object whose button is switched instead.
  EXPECT_FALSE(active("Mode1"));
  EXPECT_TRUE(active("ModeLock1"));
  EXPECT_TRUE(active("ModePannel"));
  EXPECT_TRUE(screen().MyModeLevelsAnimator->getBool("ModePannel"));
  for (int e = 0; e < keys::kEnvironmentCount; ++e) {
    EXPECT_TRUE(object("Level" + std::to_string(e)).activeSelf())
        << "environments are never hidden";
    EXPECT_EQ(interactable("Level" + std::to_string(e)), e == 0) << e;
  }
  // Every environment's stage list: stage 0 open with the environment's
  // picture, the rest behind its lock picture.
  const std::shared_ptr<Sprite> open[] = {screen().StageIsland, screen().StageCity,
                                          screen().StageDesert, screen().StageSnow};
  // Both arrays are indexed by environment number, so their order must stay island, city, desert,
  // snow.
  const std::shared_ptr<Sprite> locked[] = {screen().LockStageIsland, screen().LockStageCity,
                                            screen().LockStageDesert, screen().LockStageSnow};
  for (int e = 0; e < keys::kEnvironmentCount; ++e) {
    ASSERT_TRUE(open[e] && locked[e]) << e;
    // StageLockSystem() redraws the one stage list for the environment in kMyLevel, so the key is
    // written first. activeSelf() is read below because the mode panel is on show, not the stage
    // list.
    prefs().setInt(keys::kMyLevel, e);
    screen().StageLockSystem();
    EXPECT_TRUE(object("Stage0").activeSelf());
    EXPECT_FALSE(object("StageLock0").activeSelf());
    EXPECT_EQ(picture("Stage0"), open[e].get()) << e;
    for (int s = 1; s < 21; ++s) {
      EXPECT_FALSE(object("Stage" + std::to_string(s)).activeSelf()) << e << " " << s;
      EXPECT_TRUE(object("StageLock" + std::to_string(s)).activeSelf()) << e << " " << s;
      EXPECT_EQ(picture("StageLock" + std::to_string(s)), locked[e].get()) << e << " " << s;
    }
  }
  // Guards the picture checks above, which would also pass if these environments shared one
  // sprite.
  EXPECT_NE(screen().StageIsland, screen().StageSnow);
}

TEST_F(LevelModeMannagerTest, OnlyTheValueTwoUnlocks) {
  // The values around 2 rule out a test for non-zero or for "at least": with 3, Mode1 must stay
  // hidden and ModeLock1 shown.
  for (const int value : {0, 1, 3, -2, 2}) {
    prefs().setInt(keys::lockedMode(1), value);
    prefs().setInt(keys::lockedLevel(2), value);
    prefs().setInt(keys::lockedStage(2, 12), value);
    // Selects environment 2, so that the stage list drawn at the start reads the value just stored
    // for its stage 12.
    prefs().setInt(keys::kMyLevel, 2);
    load("LevelModes");
    const bool open = value == 2;
    EXPECT_EQ(object("Mode1").activeSelf(), open) << value;
    EXPECT_EQ(object("ModeLock1").activeSelf(), !open) << value;
    EXPECT_EQ(interactable("Level2"), open) << value;
    EXPECT_EQ(object("Stage12").activeSelf(), open) << value;
    EXPECT_EQ(object("StageLock12").activeSelf(), !open) << value;
  }
}

TEST_F(LevelModeMannagerTest, StageVideoUnlocksThePressedStageOfTheChosenEnvironment) {
  prefs().setInt(keys::lockedLevel(1), 2);
  load("LevelModes");
  openStages(1);
  EXPECT_EQ(prefs().getInt(keys::kMyLevel), 1);
  EXPECT_TRUE(active("StagesPannel"));
  click("StageLock5");
  EXPECT_EQ(prefs().getInt(keys::kMyStage), 5);
  // Code 3 sends the payout to the stage unlock; a mode lock stores 4.
  EXPECT_EQ(prefs().getInt(keys::kRewardedVideoType), 3);
  EXPECT_FALSE(interactable("StageLock5")) << "pending until the video pays";
  watchVideoToTheEnd();
  // The key is spelled out to pin the stored name as well: environment 1, stage 5. The same stage
  // of the island must stay locked.
  EXPECT_EQ(prefs().getInt("lockedStageCity5"), 2);
  EXPECT_EQ(prefs().getInt("lockedStageIsland5"), 0);
  EXPECT_TRUE(active("Stage5"));
  EXPECT_FALSE(active("StageLock5"));
  EXPECT_TRUE(active("StageLock6"));
  // An environment outside 0 to 3 stores nothing and leaves the stages as they are.
  prefs().setInt(keys::kMyLevel, 7);
  prefs().setInt(keys::kMyStage, 6);
  screen().BuyStageBtnFunction();
  EXPECT_TRUE(active("StageLock6"));
  EXPECT_EQ(prefs().kindOf("lockedStage6"), PrefKind::kNone);
}

TEST_F(LevelModeMannagerTest, ModeVideoUnlocksTheModeAndAFailedVideoLeavesItsLockPressed) {
  load("LevelModes");
  click("ModeLock1");
  EXPECT_EQ(prefs().getInt(keys::kMyMode), 1);
  EXPECT_EQ(prefs().getInt(keys::kRewardedVideoType), 4);
  EXPECT_FALSE(interactable("ModeLock1"));
  // No internet, no video: the lock stays off until a mode is chosen.
  step(5);
  EXPECT_TRUE(active("ModeLock1"));
  EXPECT_FALSE(interactable("ModeLock1"));
  click("Mode0");
  EXPECT_TRUE(interactable("ModeLock1"));
  // Mode0 has opened the environment list, so one step back is needed to reach the mode locks
  // again.
  click("LevelBack");
  // The second press matters: it stores mode 1 again as the one to unlock before the payout runs.
  click("ModeLock1");
  watchVideoToTheEnd();
  EXPECT_EQ(prefs().getInt(keys::lockedMode(1)), 2);
  EXPECT_TRUE(active("Mode1"));
  EXPECT_FALSE(active("ModeLock1"));
  click("Mode1");
  EXPECT_EQ(prefs().getInt(keys::kMyMode), 1);
  EXPECT_TRUE(active("LevelsPannel"));
}

TEST_F(LevelModeMannagerTest, ChoosingAStageShowsTheLoadingPanelAndLoadsItsEnvironment) {
  struct Case {
    int environment;
    const char* scene;
  };
  for (const Case c : {Case{0, "Marine"}, Case{1, "City"}, Case{2, "Desert"}, Case{3, "Snow"}}) {
    prefs().setInt(keys::lockedLevel(c.environment), 2);
    // Stage 3 is locked on a fresh store, unlike stage 0, so it has to be opened for each
    // environment.
    prefs().setInt(keys::lockedStage(c.environment, 3), 2);
    load("LevelModes");
    openStages(c.environment);
    click("Stage3");
    EXPECT_EQ(prefs().getInt(keys::kMyStage), 3);
    EXPECT_EQ(prefs().getInt(keys::kInterstialAdType), 1);
    // With the internet off the interstitial continues at once, so the single frame run by click()
    // is enough to change the scene.
    EXPECT_EQ(scene(), c.scene);
  }
  // Continuation 1 with no environment behind "MyLevel" loads nothing: the
  // loading panel stays up.
  load("LevelModes");
  openStages(0);
  // The stages are opened with a valid environment and the key is overwritten afterwards, which
  // shows that the continuation reads it only when it runs.
  prefs().setInt(keys::kMyLevel, 4);
  screen().SelectStageBtn(0);
  step(3);
  EXPECT_EQ(scene(), "LevelModes");
  EXPECT_TRUE(active("LoadingPannel"));
  EXPECT_FALSE(active("StagesPannel"));
}

TEST_F(LevelModeMannagerTest, BackStepsThroughTheListsToTheScreenThatOpenedTheSelection) {
  for (const char* previous : {"Menu", "HumanGarage"}) {
    load("LevelModes");
    // Set after the load and read by the last back click. Two different names show that the target
    // is not fixed.
    OverAllGameMannager::OA_GM->PreviousScreenForLevelMode = previous;
    openStages(0);
    click("LevelBack");
    EXPECT_TRUE(active("LevelsPannel"));
    EXPECT_FALSE(active("StagesPannel"));
    EXPECT_TRUE(screen().MyModeLevelsAnimator->getBool("LevelPannel"));
    click("LevelBack");
    EXPECT_TRUE(active("ModePannel"));
    EXPECT_FALSE(active("LevelsPannel"));
    EXPECT_EQ(scene(), "LevelModes");
    click("LevelBack");
    EXPECT_EQ(scene(), previous);
  }
}

}  // namespace
}  // namespace rr::test
