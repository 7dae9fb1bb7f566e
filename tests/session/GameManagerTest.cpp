/*
 * Runs the ride's session logic in the fixture's level: loadLevel() takes the scene to its first
 * frame, then the tests call the manager's button and slider methods directly and read flags,
 * panels, volumes and the state of the body. Preferences that steer the setup are written before
 * the load, because the setup reads them there. gm() looks up the current instance on each call,
 * so after a reload it reaches the new manager.
 */
#include "session/GameManager.h"

#include <gtest/gtest.h>

#include "session/LevelFixture.h"

namespace rr {
namespace {

using test::LevelFixture;

class GameManagerTest : public LevelFixture {};

TEST_F(GameManagerTest, SetUpSpawnsTheChosenBikeAtTheStageStartAndOpensTheRide) {
  struct Case {
    int stage;
    const char* counter;
  };
  // The stage index counts from 0 and the counter from 1. Stage 12 needs stageCount raised to 13
  // before the load, and its start marker lies at x = 10 × 12 = 120.
  for (Case c : {Case{0, "1"}, Case{2, "3"}, Case{12, "13"}}) {
    stageCount = 13;
    prefs().setInt(keys::kMyStage, c.stage);
    prefs().setInt(keys::kCharctarNumber, 1);
    loadLevel();
    SCOPED_TRACE(c.stage);
    EXPECT_EQ(gm().LevelCounterTxt->text(), c.counter);
    ASSERT_TRUE(gm().playerBike);
    EXPECT_EQ(gm().playerBike->name(), "PlayerBike");
    EXPECT_EQ(gm().playerbikepos, (Vector3{10.f * static_cast<float>(c.stage), 1, 0}));
    ASSERT_TRUE(gm().motorcycle);
    EXPECT_EQ(gm().motorcycle->gameObject().name(), "PlayerBike");
    EXPECT_FALSE(gm().LoadingStart->activeSelf());
    EXPECT_TRUE(gm().HUDPanel->activeSelf());
    EXPECT_TRUE(panels().getBool("GamePlayPannel"));
    EXPECT_FALSE(panels().getBool("PasuePannel"));
    EXPECT_EQ(riderMaterial->mainTexture(), looks[1]);
    EXPECT_FLOAT_EQ(serviceSource().volume(), 0.3f);
  }
}

TEST_F(GameManagerTest, AContentBikeIsRiddenAndNoneIsSpawned) {
  // The fixture creates this bike and assigns it to playerBike while the scene is being built, so
  // the setup finds the field already filled.
  contentBike = true;
  loadLevel();
  EXPECT_EQ(gm().playerBike->name(), "ContentBike");
  EXPECT_EQ(world().find("PlayerBike"), nullptr);
  EXPECT_EQ(gm().motorcycle->gameObject().name(), "ContentBike");
}

TEST_F(GameManagerTest, ChoicesBeyondTheListsFallBackToTheFirstWithALogLine) {
  // An index past the end must not reach the list: bike 7 of 1 and look 9 of 2 both become 0, so
  // an outdated preference still gives a ride.
  prefs().setInt(keys::kBikeNumber, 7);
  prefs().setInt(keys::kCharctarNumber, 9);
  loadLevel();
  EXPECT_TRUE(gm().playerBike);
  EXPECT_TRUE(log().contains("GameManager: no bike 7 (1 in this scene); using 0"));
  EXPECT_EQ(riderMaterial->mainTexture(), looks[0]);
  EXPECT_TRUE(log().contains("GameManager: no rider look 9 (2 in this scene); using 0"));
}

TEST_F(GameManagerTest, OnlyTheTimedModeShowsTheCountdownAndPausingStopsItsClock) {
  for (int mode : {0, 1, 2}) {
    prefs().setInt(keys::kMyMode, mode);
    loadLevel();
    SCOPED_TRACE(mode);
    const bool timed = mode == 1;
    EXPECT_EQ(gm().Timmer->activeSelf(), timed);
    OverAllGameMannager& session = *OverAllGameMannager::OA_GM;
    // Both flags start opposite to what a timed ride's call sets, so a change proves that the call
    // acted. In mode 1 pause clears them and resume sets them; in modes 0 and 2 they keep the
    // value given here.
    session.GameStart = session.Timmer = true;
    gm().PauseBtnFunction();
    EXPECT_EQ(session.GameStart, !timed);
    EXPECT_EQ(session.Timmer, !timed);
    session.GameStart = session.Timmer = false;
    gm().ResumeBtnFunction();
    EXPECT_EQ(session.GameStart, timed);
    EXPECT_EQ(session.Timmer, timed);
  }
}

TEST_F(GameManagerTest, ControlsSetTheirFlagsByName) {
  loadLevel();
  GameManager& g = gm();
  struct Case {
    const char* operation;
    bool GameManager::*flag;
  };
  for (Case c : {Case{"isThrottledefine", &GameManager::isThrottleforward},
                 Case{"isbrakedefine", &GameManager::isBrakebackward},
                 Case{"isLeftdefine", &GameManager::isleftside},
                 Case{"isrightdefine", &GameManager::isRightside}}) {
    SCOPED_TRACE(c.operation);
    EXPECT_EQ(g.call(c.operation, true), CallResult::kCalled);
    EXPECT_TRUE(g.*c.flag);
    g.call(c.operation, false);
    EXPECT_FALSE(g.*c.flag);
  }
  // Pressing the throttle clears the crash marker; letting go does not set it.
  g.isCompleted = true;
  g.isThrottledefine(false);
  EXPECT_TRUE(g.isCompleted);
  g.isThrottledefine(true);
  EXPECT_FALSE(g.isCompleted);
}

TEST_F(GameManagerTest, JumpPushesOnlyABikeOnTheGround) {
  loadLevel();
  // Without gravity the expected speed has to account only for the push and the drag, and an
  // ignored jump leaves it at 0.
  physics().setGravity({0, 0, 0});
  bikeBody().setVelocity({0, 0, 0});
  gm().motorcycle->onGround = false;
  gm().jump();
  step();
  EXPECT_NEAR(bikeBody().velocity().y, 0, 1e-3);

  // The flag is set right before jump(), with no step between in which the controller could change
  // it.
  gm().motorcycle->onGround = true;
  gm().jump();
  step();
  // 8500 N for one 0.02 s step on the body, less that step's drag.
  const float dv = 8500 * 0.02f / bikeBody().mass();
  EXPECT_NEAR(bikeBody().velocity().y, dv * (1 - bikeBody().drag() * 0.02f), 0.05);
}

TEST_F(GameManagerTest, JumpWithoutABikeDoesNothing) {
  loadLevel();
  // Destroyed at once, not at the end of the frame, so jump() already meets a missing bike.
  // Getting through the step is the whole check.
  world().destroyImmediate(*gm().playerBike);
  gm().jump();
  step();
}

TEST_F(GameManagerTest, SlidersApplyAndStoreTheVolumes) {
  prefs().setInt(keys::kGameStartFirstTime, 1);  // the stored volumes are the player's
  prefs().setFloat(keys::kMySoundValue, 0.8f);
  prefs().setFloat(keys::kMyMusicValue, 0.6f);
  loadLevel();
  EXPECT_FLOAT_EQ(gm().MySoundSlider->value(), 0.8f);
  EXPECT_FLOAT_EQ(gm().MyMusicSlider->value(), 0.6f);
  // The handler called next copies the slider's value to both the live volume and the preference.
  // Sound goes to the global listener, music to the service's source.
  gm().MySoundSlider->setValue(0.25f);
  gm().SoundSliderBtnFuntion();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::kMySoundValue), 0.25f);
  gm().MyMusicSlider->setValue(0.4f);
  gm().MusicSliderBtnFunction();
  EXPECT_FLOAT_EQ(serviceSource().volume(), 0.4f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::kMyMusicValue), 0.4f);
}

TEST_F(GameManagerTest, MusicPlaysQuietWhileRidingAndAtTheStoredVolumeWhilePaused) {
  prefs().setInt(keys::kGameStartFirstTime, 1);
  prefs().setFloat(keys::kMyMusicValue, 0.9f);
  loadLevel();
  EXPECT_FLOAT_EQ(serviceSource().volume(), 0.3f);
  // Pause switches from the riding level of 0.3 to the stored 0.9, and the slider then changes
  // both the source and the store. Resume returns to 0.3 without storing it, so the preference
  // still holds 0.5 at the end.
  gm().PauseBtnFunction();
  EXPECT_FLOAT_EQ(serviceSource().volume(), 0.9f);
  gm().MyMusicSlider->setValue(0.5f);
  gm().MusicSliderBtnFunction();
  EXPECT_FLOAT_EQ(serviceSource().volume(), 0.5f);
  gm().ResumeBtnFunction();
  EXPECT_FLOAT_EQ(serviceSource().volume(), 0.3f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::kMyMusicValue), 0.5f);
}

TEST_F(GameManagerTest, PauseHoldsTheBikeAndResumeLetsItGo) {
  loadLevel();
  // Lets the bike fall first, so the pause has a moving body to stop; the level has no ground.
  simulate(0.2);
  gm().PauseBtnFunction();
  EXPECT_TRUE(bikeBody().isKinematic());
  EXPECT_FALSE(gm().HUDPanel->activeSelf());
  EXPECT_TRUE(gm().LevelPausePanel->activeSelf());
  EXPECT_FALSE(panels().getBool("GamePlayPannel"));
  EXPECT_TRUE(panels().getBool("PasuePannel"));
  const Vector3 held = bikeBody().position();
  simulate(0.5);
  EXPECT_EQ(bikeBody().position(), held) << "a paused bike stays where it is";

  gm().ResumeBtnFunction();
  EXPECT_FALSE(bikeBody().isKinematic());
  EXPECT_FALSE(gm().LevelPausePanel->activeSelf());
  EXPECT_TRUE(gm().HUDPanel->activeSelf());
  EXPECT_TRUE(panels().getBool("GamePlayPannel"));
  EXPECT_FALSE(panels().getBool("PasuePannel"));
  simulate(0.2);
  EXPECT_LT(bikeBody().position().y, held.y) << "resumed, the bike falls again";
}

TEST_F(GameManagerTest, EverySecondPauseGoesThroughTheAdvertStep) {
  loadLevel();
  // 0: the advert step (its continuation, code 4, opens the panel); then the panel at once.
  for (int expectedNext : {1, 0, 1}) {
    // Cleared on each round so that a 4 can only come from this pause. The toggle is read before
    // the call because PauseBtnFunction flips it: 0 becomes 1 with the advert step, 1 becomes 0
    // without it.
    prefs().setInt(keys::kInterstialAdType, 0);
    const bool advert = prefs().getInt(keys::kPauseInterAd) == 0;
    gm().PauseBtnFunction();
    EXPECT_EQ(prefs().getInt(keys::kPauseInterAd), expectedNext);
    EXPECT_EQ(prefs().getInt(keys::kInterstialAdType), advert ? 4 : 0);
    EXPECT_TRUE(gm().LevelPausePanel->activeSelf());
    gm().ResumeBtnFunction();
  }
}

TEST_F(GameManagerTest, RestartReloadsTheLevelAndHomeGoesToTheMenu) {
  prefs().setInt(keys::kMyStage, 1);
  loadLevel();
  const int loads = engine().scenes().loadsCompleted();
  gm().Buttonsargs("restart");
  EXPECT_TRUE(gm().LoadingStart->activeSelf());
  // The scene change is carried out while stepping, not inside Buttonsargs, so the loading panel
  // could still be checked above.
  step(2);
  EXPECT_EQ(engine().scenes().activeName(), "Level");
  EXPECT_EQ(engine().scenes().loadsCompleted(), loads + 1);
  EXPECT_EQ(gm().playerbikepos.x, 10.f) << "the same stage again";

  gm().Buttonsargs("home");
  EXPECT_TRUE(gm().LoadingPannel->activeSelf());
  EXPECT_EQ(MyMusicMannager::OA_MM->MyMusicAudioSource->clip, tracks[4]);
  step(2);
  EXPECT_EQ(engine().scenes().activeName(), "Menu");
}

TEST_F(GameManagerTest, OtherButtonNamesDoNothing) {
  loadLevel();
  const int loads = engine().scenes().loadsCompleted();
  // Names must match whole and in case, so neither "Restart" nor "homes" counts as a known button.
  for (const char* name : {"", "Restart", "next", "homes"}) gm().Buttonsargs(name);
  step(2);
  EXPECT_EQ(engine().scenes().loadsCompleted(), loads);
  EXPECT_FALSE(gm().LoadingStart->activeSelf());
  EXPECT_FALSE(gm().LoadingPannel->activeSelf());
}

TEST_F(GameManagerTest, EnableCharacterHidesTheRider) {
  loadLevel();
  gm().EnableCharacter();
  EXPECT_FALSE(gm().playerBike->transform().find("Biker")->gameObject().activeSelf());
}

TEST_F(GameManagerTest, AStageWithoutContentGoesBackToTheMenuWithoutABike) {
  prefs().setInt(keys::kMyStage, 5);
  loadLevel();
  EXPECT_TRUE(log().contains("LevelManager: stage 5 of scene 'Level' has no content; back to Menu"));
  EXPECT_EQ(world().find("PlayerBike"), nullptr);
  // Stage 5 lies outside the fixture's three stages. The load only asks for the return to Menu, so
  // further steps are run before the active scene is checked.
  step(2);
  EXPECT_EQ(engine().scenes().activeName(), "Menu");
}

}  // namespace
}  // namespace rr
