// The main menu as the game builds it: start state, panels, free coins, the
// two advert-gated buttons, the settings and the web pages.

#include <limits>

#include "bike/Motorcycle_Controller.h"
#include "content/bikes/BikeTemplates.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/MainMenu.h"
#include "frontend/MyMusicMannager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "session/OverAllGameMannager.h"
#include "session/PrefKeys.h"

namespace rr::test {
namespace {

// Runs the main menu from stored preferences and checks what each button changes in panels,
// scenes, coins, volumes and opened addresses. Most tests load the scene, click objects by name
// and then compare the store with what is on show. Values meant for the menu's start must be
// stored before load(). The internet stays off, so adverts continue at once and a reward is paid
// only when a test runs the payout itself. The listener volume is shared by the whole process and
// is put back to 1 after each test.
class MainMenuTest : public FrontEndFixture {
 protected:
  // The listener volume is static and outlives the engine, so a value left by a slider test would
  // leak into the next one.
  ~MainMenuTest() override { AudioListener::setVolume(1.f); }
  MainMenu& menu() { return *MainMenu::MM_Instance; }
  // Live means that the button takes presses and its animation runs. A false result shows only
  // that at least one of the two is off.
  bool freeCoinsLive() {
    GameObject& b = object("GetFreeCoins");
    return b.getComponent<Button>()->interactable() && b.getComponent<Animator>()->enabled();
  }
  // Reads the animator's flag, which is kept apart from the panel object's own activity, so tests
  // check both.
  bool panelBool(const char* name) { return menu().MyMainMenuAnimator->getBool(name); }
};

TEST_F(MainMenuTest, OpensOnTheMainPanelWithTheChosenBikeAndTheStoredVolumes) {
  struct Case {
    int bikeNumber;
    int shown;
  };
  // Bikes 0 and 3 exist and are shown as stored; 9 is beyond the six models, so the menu falls
  // back to bike 0.
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{9, 0}}) {
    prefs().setInt(keys::kBikeNumber, c.bikeNumber);
    prefs().setFloat(keys::kMyMusicValue, 0.4f);
    prefs().setFloat(keys::kMySoundValue, 0.7f);
    prefs().setInt(keys::kTotalCoins, 1234);
    load("Menu");
    ASSERT_TRUE(MainMenu::MM_Instance);
    // Fails when a bike template is added without a display model in the menu, before the loop
    // below relies on the list.
    ASSERT_EQ(menu().MyBikes.size(), makeBikeTemplates().size()) << "one display model per bike";
    for (size_t i = 0; i < menu().MyBikes.size(); ++i)
      EXPECT_EQ(menu().MyBikes[i]->activeSelf(), static_cast<int>(i) == c.shown)
          << c.bikeNumber << " " << i;
    EXPECT_TRUE(active("MainMenuPannel"));
    EXPECT_FALSE(active("SettingPannel"));
    EXPECT_FALSE(active("ExitPannel"));
    EXPECT_TRUE(panelBool("MainMenuPannel"));
    EXPECT_FALSE(panelBool("SettingPannel"));
    EXPECT_FLOAT_EQ(menu().MyMusicSlider->value(), 0.4f);
    EXPECT_FLOAT_EQ(menu().MySoundSlider->value(), 0.7f);
    EXPECT_EQ(object("TotalCoinsText").getComponent<Text>()->text(), "1234");
    EXPECT_TRUE(freeCoinsLive());
  }
  // Logged by the third case. The text holds the bike count, so adding a bike changes the expected
  // message.
  EXPECT_TRUE(log().contains("MainMenu: no bike 9 (6 in this scene); showing bike 0"));
}

TEST_F(MainMenuTest, BackButtonsCloseTheirPanelAndOtherNumbersChangeNothing) {
  load("Menu");
  click("Setting");
  EXPECT_TRUE(active("SettingPannel"));
  EXPECT_FALSE(active("MainMenuPannel"));
  EXPECT_TRUE(panelBool("SettingPannel"));
  for (int number : {2, -1, 10}) {
    menu().BackForAllBtn(number);
    EXPECT_TRUE(active("SettingPannel")) << number;
    EXPECT_FALSE(active("MainMenuPannel")) << number;
  }
  // The exit panel's number leaves the settings panel alone.
  menu().BackForAllBtn(0);
  // Number 0 closes the exit panel and opens the main one without touching the settings, so both
  // panels are now active.
  EXPECT_TRUE(active("SettingPannel"));
  EXPECT_TRUE(active("MainMenuPannel"));
  // Starts afresh, because the direct calls above left two panels open together.
  load("Menu");
  click("Setting");
  click("SettingBack");
  EXPECT_FALSE(active("SettingPannel"));
  EXPECT_TRUE(active("MainMenuPannel"));
  EXPECT_FALSE(panelBool("SettingPannel"));
  EXPECT_TRUE(panelBool("MainMenuPannel"));
}

TEST_F(MainMenuTest, ExitWithoutInternetOpensTheConfirmationAtOnceAndItsBackReturns) {
  load("Menu");
  click("Exit");
  // Code 0 makes the interstitial continue to the exit confirmation; the garage button stores 2
  // instead.
  EXPECT_EQ(prefs().getInt(keys::kInterstialAdType), 0);
  EXPECT_TRUE(active("ExitPannel"));
  EXPECT_FALSE(active("MainMenuPannel"));
  EXPECT_EQ(world().find("HouseAdRectangle"), nullptr) << "no banner without internet";
  click("ExitBack");
  EXPECT_FALSE(active("ExitPannel"));
  EXPECT_TRUE(active("MainMenuPannel"));
  click("Exit");
  click("Yes");
  step();
  // Yes only stops the engine, so the test can still ask for its state.
  EXPECT_FALSE(engine().running());
}

TEST_F(MainMenuTest, GarageGoesThroughContinuationTwoAndCareerModeStraightToTheSelection) {
  load("Menu");
  click("Garage");
  EXPECT_EQ(prefs().getInt(keys::kInterstialAdType), 2);
  EXPECT_EQ(scene(), "Garage");
  // A different name is planted first, so the check for "Menu" below cannot pass on a leftover
  // value.
  OverAllGameMannager::OA_GM->PreviousScreenForLevelMode = "HumanGarage";
  load("Menu");
  // A marker: a button that asked for an interstitial would store its own code over the 5.
  prefs().setInt(keys::kInterstialAdType, 5);
  click("CareerMode");
  EXPECT_EQ(scene(), "LevelModes");
  EXPECT_EQ(OverAllGameMannager::OA_GM->PreviousScreenForLevelMode, "Menu");
  EXPECT_EQ(prefs().getInt(keys::kInterstialAdType), 5) << "no advert on the way to the selection";
}

TEST_F(MainMenuTest, FreeCoinsPayTwoHundredOnlyForAWatchedVideoAndTheButtonComesBack) {
  prefs().setInt(keys::kTotalCoins, 50);
  load("Menu");
  click("GetFreeCoins");
  // Code 0 routes the payout to the free coins.
  EXPECT_EQ(prefs().getInt(keys::kRewardedVideoType), 0);
  EXPECT_FALSE(freeCoinsLive());
  // No internet: no video, nothing paid, the button stays off.
  step(5);
  // Five frames pass without a payout, so the press alone must not change the balance.
  EXPECT_EQ(prefs().getInt(keys::kTotalCoins), 50);
  EXPECT_FALSE(freeCoinsLive());
  // Opening the settings makes it usable again.
  click("Setting");
  EXPECT_TRUE(freeCoinsLive());
  click("SettingBack");
  click("GetFreeCoins");
  watchVideoToTheEnd();
  // The 50 stored at the start plus the reward of 200.
  EXPECT_EQ(prefs().getInt(keys::kTotalCoins), 250);
  EXPECT_TRUE(freeCoinsLive());
  EXPECT_EQ(object("TotalCoinsText").getComponent<Text>()->text(), "250");
  // Near the top of the range the balance stops there instead of wrapping.
  for (const int before : {std::numeric_limits<int>::max() - 200, std::numeric_limits<int>::max() - 1,
                           std::numeric_limits<int>::max()}) {
    // Starting 200 below the limit lands exactly on it; starting 1 below would overshoot by 199
    // and starting at the limit by 200. The balance is stored without a reload, so the payout has
    // to read it from the store.
    prefs().setInt(keys::kTotalCoins, before);
    // Works in each round only because the previous payout made the button usable again.
    click("GetFreeCoins");
    watchVideoToTheEnd();
    EXPECT_EQ(prefs().getInt(keys::kTotalCoins), std::numeric_limits<int>::max()) << before;
  }
}

TEST_F(MainMenuTest, SlidersApplyAndStoreTheVolumes) {
  load("Menu");
  click("Setting");
  step(20);  // the panel has popped in
  ui.moveSlider(*menu().MyMusicSlider, 0.25f);
  ui.moveSlider(*menu().MySoundSlider, 0.6f);
  step();
  EXPECT_NEAR(prefs().getFloat(keys::kMyMusicValue), 0.25f, 0.01f);
  EXPECT_NEAR(prefs().getFloat(keys::kMySoundValue), 0.6f, 0.01f);
  // The music slider sets the volume of the music source, while the sound slider sets the
  // listener's.
  EXPECT_NEAR(MyMusicMannager::OA_MM->serviceSource()->volume(), 0.25f, 0.01f);
  EXPECT_NEAR(AudioListener::volume(), 0.6f, 0.01f);
  // A second start must take the slider position from the store, not from the scene's default.
  load("Menu");
  EXPECT_NEAR(menu().MyMusicSlider->value(), 0.25f, 0.01f);
}

TEST_F(MainMenuTest, SteeringChoiceWritesTheControlKeyAndMarksTheChosenScheme) {
  load("Menu");
  click("Setting");
  // Nothing is stored yet, so the steering key reads 0, which stands for the buttons; tilt is 1.
  EXPECT_TRUE(active("ControlButtons/Mark"));
  EXPECT_FALSE(active("ControlTilt/Mark"));
  click("ControlTilt");
  EXPECT_EQ(prefs().getInt(keys::kControl), 1);
  EXPECT_TRUE(active("ControlTilt/Mark"));
  EXPECT_FALSE(active("ControlButtons/Mark"));
  click("ControlButtons");
  EXPECT_EQ(prefs().getInt(keys::kControl), 0);
  EXPECT_TRUE(active("ControlButtons/Mark"));
  // The ride's bike steers the way the menu chose.
  for (const char* choice : {"ControlTilt", "ControlButtons"}) {
    // The choice travels to the ride through the stored key alone. Taking tilt first and buttons
    // second shows that the flag is also cleared again.
    load("Menu");
    click("Setting");
    click(choice);
    load("Marine");
    ASSERT_TRUE(Motorcycle_Controller::instance);
    EXPECT_EQ(Motorcycle_Controller::instance->isAccelerometer,
              std::string(choice) == "ControlTilt");
  }
}

TEST_F(MainMenuTest, PrivacyAndStorePagesOpenTheConfiguredAddressesOnly) {
  load("Menu");
  // Switches the free-coins button off first; otherwise the check after the privacy click would
  // prove nothing.
  click("GetFreeCoins");
  click("Privacy");
  EXPECT_TRUE(freeCoinsLive()) << "the privacy button revives the free-coins button";
  click("MoreApp");
  // Comparing the whole list pins the order and also that each click opened one address.
  EXPECT_EQ(shell->opened, (std::vector<std::string>{os_.settings().getString("web.privacy"),
                                                     os_.settings().getString("web.store")}));
  // Changed while the menu runs, so the address must be read at the click. The refused one leaves
  // the list at two entries.
  os_.settings().setFromText("web.privacy", "javascript:alert(1)");
  click("Privacy");
  EXPECT_EQ(shell->opened.size(), 2u);
  EXPECT_TRUE(log().contains(
      "Refused to open \"javascript:alert(1)\": only http and https web addresses are opened"));
}

TEST_F(MainMenuTest, ShareButtonLogsAndCopiesTheSharedText) {
  load("Menu");
  click("Share");
  const std::string text = os_.settings().getString("share.text");
  // With an empty text the log check below would match the bare prefix.
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(log().contains("Shared text: " + text));
  EXPECT_EQ(shell->copied, std::vector<std::string>{text});
}

}  // namespace
}  // namespace rr::test
