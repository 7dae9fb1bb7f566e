// What the panels say and keep in sight: the fail panel promises extra time
// only where it offers it, BUY says why it did nothing, and the large banner
// leaves the menu's coin balance visible.

#include <gtest/gtest.h>

#include <string>

#include "frontend/FrontEndFixture.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"

namespace rr::test {
namespace {

// Loads real scenes through the front-end fixture and reads the panels back as a player sees them.
class PanelTextsTest : public FrontEndFixture {
 protected:
  // Every text drawn under `path` now, joined.
  std::string shownTexts(const std::string& path) {
    // The walk stops at the first inactive object on a branch, so text under a hidden child is
    // left out even when its own object is switched on. The separator keeps a search from matching
    // across two neighbouring texts.
    std::string all;
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
      if (!o.activeSelf()) return;
      for (Text* t : o.getComponents<Text>()) all += t->text() + " | ";
      for (Transform* c : o.transform().children()) visit(c->gameObject());
    };
    // A path that is not active gives an empty string, so a panel that failed to open fails the
    // searches for text that should be there.
    if (active(path)) visit(object(path));
    return all;
  }
};

TEST_F(PanelTextsTest, TheFailPanelPromisesExtraTimeOnlyAfterATimeOut) {
  struct Case {
    int mode;
    bool timeOut;
    bool promisesTime;
  };
  // Mode 1 is tried both ways, so it is the time-out and not the mode alone that brings the
  // promise. Each case reloads the scene, which keeps one case's open panel out of the next.
  for (const Case c : {Case{0, false, false}, Case{1, false, false}, Case{1, true, true}}) {
    prefs().setInt(keys::kMyMode, c.mode);
    prefs().setInt(keys::kMyLevel, 1);
    prefs().setInt(keys::kMyStage, 0);
    load("City");
    if (c.timeOut)
      GameManager::instance->FailTimeAfterAdsShowFun();
    else
      GameManager::instance->FailLevelAfterAdShowFun();
    step();
    // Exactly one of the two phrases must show: "1:10" after the time-out, "SKIPS THIS STAGE" in
    // the other two cases.
    const std::string texts = shownTexts("LevelFailedPanel");
    EXPECT_EQ(texts.find("1:10") != std::string::npos, c.promisesTime) << texts;
    EXPECT_EQ(texts.find("SKIPS THIS STAGE") != std::string::npos, !c.promisesTime) << texts;
  }
}

TEST_F(PanelTextsTest, BuyWithoutEnoughCoinsSaysHowManyAreMissingForAWhile) {
  for (const char* garage : {"Garage", "HumanGarage"}) {
    // The balance is set before each load, so both garages start from 30 coins. The expected
    // message then asks for 10000 - 30 = 9970 more.
    prefs().setInt(keys::kTotalCoins, 30);
    load(garage);
    click("Right");
    EXPECT_FALSE(active("ShortOfCoins/Box")) << garage;
    click("Buy");
    // A refused purchase must leave the balance as it was.
    EXPECT_EQ(prefs().getInt(keys::kTotalCoins), 30) << garage;
    ASSERT_TRUE(active("ShortOfCoins/Box")) << garage;
    EXPECT_EQ(object("ShortOfCoins/Box/Message").getComponent<Text>()->text(),
              "Not enough coins: " + std::to_string(10000 - 30) + " more needed")
        << garage;
    simulate(3);
    EXPECT_FALSE(active("ShortOfCoins/Box")) << garage << ": the notice goes by itself";
  }
}

TEST_F(PanelTextsTest, TheLargeBannerLeavesTheMenuBalanceInSight) {
  setInternet(true);
  load("Menu");
  simulate(1.5);  // the banners have loaded
  for (const char* panel : {"Setting", "Exit"}) {
    load("Menu");
    click(panel);
    // The std::string makes this a comparison of characters; two const char pointers would compare
    // addresses.
    simulate(panel == std::string("Exit") ? 8 : 0.5);  // the exit goes through an interstitial
    ASSERT_TRUE(active("HouseAdRectangle")) << panel;
    const UiRect banner = ui.screenRect(object("HouseAdRectangle/Frame"));
    const UiRect coins = ui.screenRect(object("TotalCoinsText"));
    // Two rectangles overlap only when their spans cross on both axes. The comparisons are strict,
    // so edges that merely touch do not count: coins ending at x = 100 beside a banner starting at
    // 100 pass.
    const bool overlap = coins.x < banner.x + banner.width && banner.x < coins.x + coins.width &&
                         coins.y < banner.y + banner.height && banner.y < coins.y + coins.height;
    EXPECT_FALSE(overlap) << panel;
  }
}

}  // namespace
}  // namespace rr::test
