// The advert dispatch's front-end codes reach their screens through the
// screens' single-instance references, and do nothing elsewhere.

#include "frontend/FrontEndFixture.h"
#include "frontend/LevelModeMannager.h"
#include "frontend/MainMenu.h"
#include "platform/prefs/Preferences.h"
#include "session/PrefKeys.h"

namespace rr::test {
namespace {

class FrontEndDispatchTest : public FrontEndFixture {
 protected:
  void payout(int code) {
    prefs().setInt(keys::kRewardedVideoType, code);
    MyAdmobAds_Manager::Instance->GiveReward();
    step();
  }
};

TEST_F(FrontEndDispatchTest, ExitContinuationOpensTheConfirmationOnlyOnTheMenu) {
  prefs().setInt(keys::kInterstialAdType, 0);
  load("LevelModes");
  MyAdmobAds_Manager::Instance->GiveInterstialAds();
  step();
  EXPECT_EQ(scene(), "LevelModes");
  load("Menu");
  MyAdmobAds_Manager::Instance->GiveInterstialAds();
  step();
  EXPECT_TRUE(active("ExitPannel"));
}

TEST_F(FrontEndDispatchTest, RewardsPayOnTheirOwnScreenAndNowhereElse) {
  prefs().setInt(keys::kTotalCoins, 10);
  prefs().setInt(keys::kMyLevel, 3);
  prefs().setInt(keys::kMyStage, 7);
  prefs().setInt(keys::kMyMode, 1);
  // On the menu the selection screen's rewards find no screen.
  load("Menu");
  payout(3);
  payout(4);
  EXPECT_EQ(prefs().getInt("lockedStageSnow7"), 0);
  EXPECT_EQ(prefs().getInt(keys::lockedMode(1)), 0);
  payout(0);
  EXPECT_EQ(prefs().getInt(keys::kTotalCoins), 210);
  // On the selection screen the free coins find no menu.
  load("LevelModes");
  payout(0);
  EXPECT_EQ(prefs().getInt(keys::kTotalCoins), 210);
  payout(3);
  payout(4);
  EXPECT_EQ(prefs().getInt("lockedStageSnow7"), 2);
  EXPECT_EQ(prefs().getInt(keys::lockedMode(1)), 2);
  EXPECT_TRUE(active("Mode1"));
}

}  // namespace
}  // namespace rr::test
