// The ends of a ride: unlocks on completion, the panels each ending opens
// through its interstitial, skip and extra time through rewarded videos, the
// next-stage step, the loading cover that must not trap the player, and the
// screenshot file.

#include <gtest/gtest.h>

#include <fstream>

#include "ads/AdDispatch.h"
#include "platform/render/Screenshot.h"
#include "session/LevelFixture.h"
#include "support/TempDir.h"

namespace rr {
namespace {

using test::LevelFixture;

class LevelOutcomeTest : public LevelFixture {
 protected:
  // Live means that the button accepts clicks and its animator runs. A false result therefore
  // needs just one of the two to be off. Both components must exist, as neither pointer is
  // checked.
  bool buttonLive(GameObject& o) {
    return o.getComponent<Button>()->interactable() && o.getComponent<Animator>()->enabled();
  }
  Button& buttonOf(GameObject& o) { return *o.getComponent<Button>(); }
};

TEST_F(LevelOutcomeTest, CompletingAStageUnlocksTheNextAndPastEachThresholdTheNextEnvironment) {
  struct Case {
    int environment, stage;
    const char* stageKey;     // the next stage's lock
    int environmentUnlocked;  // -1: none
  };
  // Environments are tried one stage below their threshold and at it: 14 and 15, 9 and 10, 14 and
  // 15, 18 and 19. Stage 19 of environment 3 wraps round and unlocks environment 0.
  const Case cases[] = {
      {0, 0, "lockedStageIsland1", -1}, {0, 14, "lockedStageIsland15", -1},
      {0, 15, "lockedStageIsland16", 1}, {1, 9, "lockedStageCity10", -1},
      {1, 10, "lockedStageCity11", 2},   {2, 14, "lockedStageDesert15", -1},
      {2, 15, "lockedStageDesert16", 3}, {3, 18, "lockedStageSnow19", -1},
      {3, 19, "lockedStageSnow20", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stageKey);
    // Stage 0 is stored for the load, so that the scene does not depend on the stage left by the
    // case before. The case's own numbers are written after it and are read when the ride
    // completes.
    prefs().setInt(keys::kMyStage, 0);
    loadLevel();  // a ride completes once
    // Preferences last through the loop. Without this reset, environment 1, unlocked by the case
    // {0, 15}, would still be unlocked at {1, 9}, which expects no unlocked environment.
    for (int e = 0; e < keys::kEnvironmentCount; ++e) prefs().setInt(keys::lockedLevel(e), 0);
    prefs().setInt(keys::kMyLevel, c.environment);
    prefs().setInt(keys::kMyStage, c.stage);
    gm().levelComplete();
    EXPECT_EQ(prefs().getInt(c.stageKey), keys::kUnlocked);
    for (int e = 0; e < keys::kEnvironmentCount; ++e)
      EXPECT_EQ(prefs().getInt(keys::lockedLevel(e)), e == c.environmentUnlocked ? keys::kUnlocked : 0) << e;
    // Both unlocks reach the disk together, or neither does.
    std::vector<std::string> together;
    // The comparison covers the order too: the environment's key comes before the stage's. For {0,
    // 15} the group is lockedLevel1, then lockedStageIsland16.
    if (c.environmentUnlocked >= 0) together.push_back(keys::lockedLevel(c.environmentUnlocked));
    together.push_back(c.stageKey);
    EXPECT_EQ(prefs().lastGroup(), together);
  }
}

TEST_F(LevelOutcomeTest, AnEnvironmentOutsideTheListUnlocksNothing) {
  loadLevel();
  // Environments run from 0 to 3, so 4 is the first number outside. Completing stage 19 would
  // unlock stage 20, which is why that key is checked below.
  prefs().setInt(keys::kMyLevel, 4);
  prefs().setInt(keys::kMyStage, 19);
  gm().levelComplete();
  for (int e = 0; e < keys::kEnvironmentCount; ++e) {
    EXPECT_EQ(prefs().getInt(keys::lockedLevel(e)), 0);
    EXPECT_EQ(prefs().getInt(keys::lockedStage(e, 20)), 0);
  }
  EXPECT_TRUE(gm().LevelCompletepanel->activeSelf()) << "the panel still opens";
}

// Each ending stores its code, waits for its interstitial and opens its panel
// when the advert closes.
TEST_F(LevelOutcomeTest, EachEndingOpensItsPanelOnlyAfterItsInterstitial) {
  struct Case {
    const char* ending;
    int code;
    const char* panel;
    const char* panelBool;
    bool extraTimeShown, skipShown;
  };
  // Both failures share one panel and differ in its buttons: the time-out shows extra time in
  // place of skip.
  const Case cases[] = {
      {"levelComplete", 7, "LevelCompletepanel", "CompletePannel", false, true},
      {"levelFailed", 6, "LevelFailedPanel", "FailPannel", false, true},
      {"levelFailedForTime", 5, "LevelFailedPanel", "FailPannel", true, false},
  };
  useAdverts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    loadLevel();
    ASSERT_TRUE(MyAdmobAds_Manager::Instance);
    // Stored after the load, and no frame passes before the volume is checked, so the ending's own
    // call must apply it.
    prefs().setFloat(keys::kMyMusicValue, 0.8f);
    gm().call(c.ending);
    EXPECT_EQ(prefs().getInt(keys::kInterstialAdType), c.code);
    EXPECT_FALSE(panels().getBool("GamePlayPannel"));
    EXPECT_FLOAT_EQ(serviceSource().volume(), 0.8f);
    // A frame passes while the advert is still unanswered, which gives a panel that does not wait
    // the chance to show up.
    step();
    EXPECT_FALSE(world().find(c.panel)) << "no panel before the advert";
    auto ad = showInterstitial();
    EXPECT_EQ(ad->shows, 1);
    EXPECT_FALSE(world().find(c.panel));
    ad->close();
    step();
    GameObject* panel = world().find(c.panel);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panels().getBool(c.panelBool));
    EXPECT_EQ(gm().ExteraTimeBtn->activeSelf(), c.extraTimeShown);
    EXPECT_EQ(gm().SkipLevelBtn->activeSelf(), c.skipShown);
  }
}

TEST_F(LevelOutcomeTest, TheFirstEndingGetsTheOnlyAdvertAndPanel) {
  struct Case {
    const char* first;
    const char* later;
    int code;
    const char* panel;
    const char* otherPanel;
    bool unlocks;
  };
  const Case cases[] = {
      {"levelComplete", "levelFailed", 7, "LevelCompletepanel", "LevelFailedPanel", true},
      {"levelFailed", "levelComplete", 6, "LevelFailedPanel", "LevelCompletepanel", false},
  };
  useAdverts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // The first case unlocks this stage and the preference outlives the scene, so the second case,
    // which expects no unlock, needs it cleared.
    prefs().setInt(keys::lockedStage(0, 1), 0);
    loadLevel();
    gm().call(c.first);
    // Counted after the first ending has asked for its advert. Loads already waiting are part of
    // the number, and only a further request can change it.
    const size_t asked = net->pendingLoads<ads::InterstitialAd>();
    gm().call(c.later);
    gm().levelFailedForTime();
    gm().call(c.first);
    EXPECT_EQ(net->pendingLoads<ads::InterstitialAd>(), asked) << "no second advert";
    EXPECT_EQ(prefs().getInt(keys::kInterstialAdType), c.code);
    // A time-out that counts makes the body kinematic, so a body still driven by physics shows
    // that the late call was turned away before it touched the bike.
    EXPECT_FALSE(bikeBody().isKinematic()) << "the time-out did not run";
    showInterstitial()->close();
    step();
    EXPECT_TRUE(world().find(c.panel));
    EXPECT_FALSE(world().find(c.otherPanel));
    EXPECT_EQ(prefs().getInt(keys::lockedStage(0, 1)) == keys::kUnlocked, c.unlocks);
  }
}

TEST_F(LevelOutcomeTest, WithoutInternetThePanelOpensInsideTheEndingsCall) {
  useAdverts();
  loadLevel();
  // Adverts are in use, so the missing connection alone lets the ending skip the wait. No step()
  // follows, because the panel has to be open when levelFailed() returns.
  AdsPlatform::of(engine()).reachability().setOverride(false);
  gm().levelFailed();
  EXPECT_TRUE(gm().LevelFailedPanel->activeSelf());
  EXPECT_TRUE(panels().getBool("FailPannel"));
}

TEST_F(LevelOutcomeTest, ATimeOutFreezesTheBikeHidesTheControlsAndStopsTheClockInEveryMode) {
  loadLevel();  // mode 0
  OverAllGameMannager& clock = *OverAllGameMannager::OA_GM;
  // Both flags are raised by hand, so that the false values below can come only from the time-out.
  clock.GameStart = clock.Timmer = true;
  gm().levelFailedForTime();
  EXPECT_TRUE(bikeBody().isKinematic());
  EXPECT_FALSE(gm().HUDPanel->activeSelf());
  EXPECT_FALSE(clock.GameStart);
  EXPECT_FALSE(clock.Timmer);
}

TEST_F(LevelOutcomeTest, TheDispatchRunsThePanelsAndPayoutsOfTheRideEndings) {
  loadLevel();
  // The codes are the ones the endings and reward buttons store in the preferences, run here
  // without an advert. The order matters: code 5 changes the buttons that code 6 must leave alone,
  // payout 2 closes the panel they opened, and payout 1 comes last because it asks for another
  // scene.
  const AdDispatch dispatch = AdDispatch::standard();
  ASSERT_TRUE(dispatch.runContinuation(7, engine()));
  EXPECT_TRUE(gm().LevelCompletepanel->activeSelf());
  ASSERT_TRUE(dispatch.runContinuation(6, engine()));
  EXPECT_TRUE(gm().LevelFailedPanel->activeSelf());
  EXPECT_TRUE(gm().SkipLevelBtn->activeSelf()) << "code 6 leaves the buttons as they are";
  ASSERT_TRUE(dispatch.runContinuation(5, engine()));
  EXPECT_TRUE(gm().ExteraTimeBtn->activeSelf());
  EXPECT_FALSE(gm().SkipLevelBtn->activeSelf());
  ASSERT_TRUE(dispatch.runPayout(2, engine()));
  EXPECT_FALSE(gm().LevelFailedPanel->activeSelf());
  // Payout 1 is the skip: the stage goes from 0 to 1. The load is still pending because no frame
  // has passed since.
  ASSERT_TRUE(dispatch.runPayout(1, engine()));
  EXPECT_EQ(prefs().getInt(keys::kMyStage), 1);
  EXPECT_TRUE(engine().scenes().loadPending());
}

TEST_F(LevelOutcomeTest, SkippingPaysTheNextStageOnlyWhenTheVideoIsWatched) {
  useAdverts();
  loadLevel();
  GameObject& skip = *gm().SkipLevelBtn;
  gm().levelFailed();
  showInterstitial()->close();
  step();

  // Closed early: nothing paid, and the button stays off.
  gm().SkipLevelBtnFunction();
  // The stored code selects the payout that a watched video runs; 1 is the skip and 2 the extra
  // time.
  EXPECT_EQ(prefs().getInt(keys::kRewardedVideoType), 1);
  EXPECT_FALSE(buttonLive(skip));
  showRewardedVideo()->close();
  step();
  EXPECT_EQ(prefs().getInt(keys::kMyStage), 0);
  EXPECT_EQ(engine().scenes().activeName(), "Level");
  EXPECT_FALSE(buttonLive(skip));

  // Watched to the end: the next stage of the environment loads, still locked.
  const int loads = engine().scenes().loadsCompleted();
  // The function is called directly, so the button left off by the first try does not stop the
  // second.
  gm().SkipLevelBtnFunction();
  auto ad = showRewardedVideo();
  // The reward arrives before the close. This is the one difference from the first video, and it
  // decides whether the stage is paid.
  ad->earn({1, "skip"});
  ad->close();
  step(2);
  EXPECT_EQ(prefs().getInt(keys::kMyStage), 1);
  EXPECT_EQ(engine().scenes().activeName(), "Marine");
  // Exactly one more load: the reward and the close that follows it must not both move the player
  // on.
  EXPECT_EQ(engine().scenes().loadsCompleted(), loads + 1);
  EXPECT_EQ(prefs().getInt(keys::lockedStage(0, 1)), 0);
}

TEST_F(LevelOutcomeTest, ExtraTimeIsPaidOnlyOnTheRewardAndResumesTheRideWhereItStood) {
  useAdverts();
  // Mode 1 is the timed mode.
  prefs().setInt(keys::kMyMode, 1);
  loadLevel();
  OverAllGameMannager& clock = *OverAllGameMannager::OA_GM;
  gm().levelFailedForTime();
  showInterstitial()->close();
  step();
  GameObject& extra = *gm().ExteraTimeBtn;
  ASSERT_TRUE(extra.activeSelf());

  gm().ExteraTimeBtnFunOrg();
  EXPECT_EQ(prefs().getInt(keys::kRewardedVideoType), 2);
  EXPECT_FALSE(buttonLive(extra));
  showRewardedVideo()->close();
  step();
  EXPECT_TRUE(gm().LevelFailedPanel->activeSelf());
  EXPECT_FALSE(clock.GameStart);
  EXPECT_FALSE(buttonLive(extra)) << "an unpaid video leaves the button off";

  gm().ExteraTimeBtnFunOrg();
  auto ad = showRewardedVideo();
  // The video is still open and no frame is stepped before the checks below, so the payout has to
  // run inside earn(). It gives a clock of 1:10, that is 70 seconds, and undoes what the time-out
  // did to the bike, the controls and the panel.
  ad->earn({1, "time"});
  EXPECT_EQ(clock.minutes, 1);
  EXPECT_EQ(clock.seconds, 10);
  EXPECT_FALSE(bikeBody().isKinematic());
  EXPECT_FALSE(gm().LevelFailedPanel->activeSelf());
  EXPECT_TRUE(gm().HUDPanel->activeSelf());
  EXPECT_TRUE(buttonLive(extra));
  EXPECT_TRUE(panels().getBool("GamePlayPannel"));
  EXPECT_FALSE(panels().getBool("FailPannel"));
  EXPECT_TRUE(clock.GameStart);
  EXPECT_TRUE(clock.Timmer);
  EXPECT_FLOAT_EQ(serviceSource().volume(), 0.3f);
}

TEST_F(LevelOutcomeTest, NextGoesToTheFollowingStageUpToTwentyThenToTheMenu) {
  struct Case {
    int environment, stage;
    const char* scene;
    int storedStage;
  };
  // Stage 19 is the last one that moves on, to 20. From 20 upwards the button leads to the menu
  // and the stored stage stays as it was, as with 20 and 25 here.
  for (Case c : {Case{0, 0, "Marine", 1}, Case{1, 19, "City", 20}, Case{2, 5, "Desert", 6},
                 Case{3, 7, "Snow", 8}, Case{3, 20, "Menu", 20}, Case{0, 25, "Menu", 25}}) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.stage));
    prefs().setInt(keys::kMyStage, 0);
    loadLevel();
    // Written after the load, because NextBtn() reads the environment and stage when it is
    // pressed.
    prefs().setInt(keys::kMyLevel, c.environment);
    prefs().setInt(keys::kMyStage, c.stage);
    gm().NextBtn();
    // The cover is up as soon as the button's call returns, on the way to the menu as well; the
    // scene itself changes a frame later.
    EXPECT_TRUE(gm().LoadingStart->activeSelf());
    EXPECT_EQ(prefs().getInt(keys::kMyStage), c.storedStage);
    step();
    EXPECT_EQ(engine().scenes().activeName(), c.scene);
  }
}

TEST_F(LevelOutcomeTest, AnEnvironmentWithoutASceneLeavesTheCoverUpOnlyForAWhileThenGoesHome) {
  loadLevel();
  prefs().setInt(keys::kMyLevel, 4);
  const int loads = engine().scenes().loadsCompleted();
  gm().NextBtn();
  // The two waits lie on either side of the limit: 0.1 s before it nothing has loaded, and 0.2 s
  // later, 0.1 s past it, the way home has begun.
  simulate(GameManager::kStuckLoadingCoverSeconds - 0.1);
  EXPECT_EQ(engine().scenes().loadsCompleted(), loads);
  EXPECT_TRUE(world().find("LoadingStart"));
  simulate(0.2);
  step();
  EXPECT_EQ(engine().scenes().activeName(), "Menu");
  EXPECT_TRUE(log().contains("GameManager: no level scene for environment 4; back to the menu"));
}

TEST_F(LevelOutcomeTest, TheCoverTimeoutDiesWithItsSceneWhenThePlayerLeavesFirst) {
  loadLevel();
  prefs().setInt(keys::kMyLevel, 4);
  gm().NextBtn();
  // Restarting replaces the scene while the cover's timeout is still running. The wait below goes
  // a second past the limit, so a timeout that outlived its scene would have led to the menu and
  // left its log line.
  gm().Buttonsargs("restart");
  step();
  simulate(GameManager::kStuckLoadingCoverSeconds + 1);
  EXPECT_EQ(engine().scenes().activeName(), "Level");
  EXPECT_FALSE(log().contains("back to the menu"));
}

TEST_F(LevelOutcomeTest, LoadlevelLoadsBuildIndexTwoInTheBackground) {
  loadLevel();
  gm().call("loadlevel");
  step();
  // Checked by index and not by name, so the test holds whichever scene stands at that place in
  // the build list.
  EXPECT_EQ(engine().scenes().activeIndex(), 2);
}

// ---------------------------------------------------------------------------
// Screenshots.

class ScreenshotTest : public ::testing::Test {
 protected:
  ScreenshotTest() : os(data.path(), log) {
    // A fixed clock makes the file name predictable. Single digits are padded, so this time
    // becomes 2024-03-05_14-07-09, and the last field, 512, does not appear in it.
    os.setClock([] { return LocalDateTime{2024, 3, 5, 14, 7, 9, 512}; });
  }
  // Four bytes per pixel make 3 * 2 * 4 = 24 bytes. The picture is far smaller than the size in
  // kName, so that size cannot have been taken from it.
  static Image picture() {
    Image image;
    image.width = 3;
    image.height = 2;
    image.rgba.assign(3 * 2 * 4, 200);
    return image;
  }
  // Where the four upward steps of the screenshot path end: still below the test's own data
  // folder.
  std::filesystem::path dcim() const { return data / "storage" / "DCIM"; }
  static constexpr const char* kName = "screen_1280x720_2024-03-05_14-07-09.png";

  // The order of these members matters: os is built from data and log, so both must be declared
  // before it, and they are destroyed after it.
  test::TempDir data{"rr-photo"};
  Log log;
  OsServices os;
};

TEST_F(ScreenshotTest, TheNameClimbsFromThePersistentFolderToDcimWithTheLocalTime) {
  // Compared as text, with the upward steps left unresolved. Here the size comes from the
  // arguments, while SavePhoto() uses its fixed one.
  EXPECT_EQ(GameManager::ScreenShotName(os, 640, 360),
            os.persistentDataPath().string() + "/../../../../DCIM/screen_640x360_2024-03-05_14-07-09.png");
}

TEST_F(ScreenshotTest, APhotoIsWrittenAsPngInsideTheDataFolderWithTheFixedSizeInItsName) {
  GameManager::SavePhoto(os, picture());
  const auto file = dcim() / kName;
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  // A PNG file starts with an eight-byte signature whose bytes 1 to 3 are the letters PNG; byte 0
  // is not a letter and is skipped.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  // Read and write for the owner alone, 0600. The mask keeps just the permission bits for owner,
  // group and others.
  EXPECT_EQ((std::filesystem::status(file).permissions() & std::filesystem::perms::all),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ScreenshotTest, FailuresAreDroppedWithoutAFileOrAWord) {
  // The DCIM folder is a file.
  std::filesystem::create_directories(data / "storage");
  // A plain file in the folder's place means that nothing can be created below it. The temporary
  // stream closes at the end of the statement, so the file is complete before the photo is saved.
  std::ofstream(dcim()) << "not a folder";
  GameManager::SavePhoto(os, picture());
  // The obstacle has to survive: saving must not delete it to make room.
  EXPECT_TRUE(std::filesystem::is_regular_file(dcim()));
  // A picture without pixels.
  std::filesystem::remove(dcim());
  // The blocking file is gone by now, so the empty picture is the only reason left for no photo to
  // appear.
  GameManager::SavePhoto(os, Image{});
  EXPECT_FALSE(std::filesystem::exists(dcim() / kName));
  EXPECT_TRUE(log.history().empty());
}

TEST_F(ScreenshotTest, ALinkOutOfTheDataFolderIsNotFollowed) {
  test::TempDir outside{"rr-outside"};
  std::filesystem::create_directories(data / "storage");
  // DCIM now leads to a second temporary folder, so a save that followed the link would leave its
  // file there. The refusal is as silent as the other failures.
  std::filesystem::create_directory_symlink(outside.path(), dcim());
  GameManager::SavePhoto(os, picture());
  EXPECT_FALSE(std::filesystem::exists(outside / kName));
  EXPECT_TRUE(log.history().empty());
}

}  // namespace
}  // namespace rr
