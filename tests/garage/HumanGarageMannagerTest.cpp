// The rider garage: the shown rider slides in and dances, every rider not
// owned costs 10000, paging wraps, and selecting tells the mode screen where
// its back button leads.

#include "garage/GarageFixture.h"

namespace rr::test {
namespace {

using HumanGarageMannagerTest = GarageFixture;

// Opening runs one frame, in which rider 0 has begun its slide from y -3 towards 0 but cannot have
// arrived. That is why its height is checked to lie strictly between the two.
TEST_F(HumanGarageMannagerTest, AFreshInstallationShowsRiderZeroDancingFreeAndReadyToSelect) {
  RiderGarage g = openRiderGarage(3);
  EXPECT_EQ(pref(keys::kCharctarValue), 0);
  EXPECT_EQ(pref("lockedCharctar0"), keys::kUnlocked);
  EXPECT_TRUE(g.onStage(0));
  EXPECT_TRUE(g.dancing(0));
  // The riders not shown keep their slide disabled, so they must still stand exactly at the
  // waiting position after the opening frame.
  for (size_t i : {1u, 2u}) {
    EXPECT_FALSE(g.onStage(i));
    EXPECT_FALSE(g.dancing(i));
    EXPECT_EQ(g.riders[i]->transform().position(), kWaiting);
  }
  EXPECT_EQ(g.ui.priceText->text(), "Free");
  EXPECT_TRUE(g.ui.select->activeSelf());
  EXPECT_FALSE(g.ui.buy->activeSelf());
  // Rider 0 is sliding up from where it waited.
  const float y = g.riders[0]->transform().position().y;
  EXPECT_GT(y, kWaiting.y);
  EXPECT_LT(y, kOnStand.y);
}

// Unlike the bikes, the price does not grow with the index: rider 7 is sold for 10000, and rider 4
// bought with 35000 leaves 25000. A refused purchase leaves coins, lock and buttons as they were.
TEST_F(HumanGarageMannagerTest, EveryRiderNotOwnedCostsTenThousandWhateverItsIndex) {
  struct Case {
    int rider, coins;
    bool sold;
    int coinsAfter;
  };
  const Case cases[] = {
      {1, 10000, true, 0},     // exactly enough
      {1, 9999, false, 9999},  // one coin short
      {7, 10000, true, 0},     // the last rider costs the same
      {4, 35000, true, 25000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rider " + std::to_string(c.rider) + " with " + std::to_string(c.coins));
    // Rider 1 is sold in the first case, and its stored lock would otherwise still be open when
    // the second case tries to buy it with one coin too few.
    prefs().setInt(keys::lockedCharctar(c.rider), 0);
    prefs().setInt(keys::kTotalCoins, c.coins);
    RiderGarage g = openRiderGarage();
    // No case selects a rider, so each garage opens on rider 0 and c.rider presses reach the
    // wanted one.
    for (int i = 0; i < c.rider; ++i) g.manager->Right();
    ASSERT_EQ(g.ui.priceText->text(), "10000");
    ASSERT_TRUE(g.ui.buy->activeSelf());
    g.manager->BuyBtnFunction();
    EXPECT_EQ(pref(keys::kTotalCoins), c.coinsAfter);
    EXPECT_EQ(keys::isUnlocked(pref(keys::lockedCharctar(c.rider))), c.sold);
    EXPECT_EQ(g.ui.select->activeSelf(), c.sold);
    EXPECT_EQ(g.ui.buy->activeSelf(), !c.sold);
    EXPECT_EQ(g.ui.price->activeSelf(), !c.sold);
    EXPECT_EQ(g.ui.priceText->text(), "10000");  // "Free" waits for the next page change
    close(g.ui);
  }
}

// As with the bikes, the balance and the new rider have to be in one saved group, so that neither
// can be stored without the other.
TEST_F(HumanGarageMannagerTest, TheCoinsAndTheRiderAreSavedTogether) {
  prefs().setInt(keys::kTotalCoins, 10000);
  RiderGarage g = openRiderGarage();
  g.manager->Right();
  g.manager->BuyBtnFunction();
  EXPECT_EQ(prefs().lastGroup(), (std::vector<std::string>{"TotalCoins", "lockedCharctar1"}));
}

// The balance is three times the price, so it can stay at 30000 only because an owned rider is not
// charged again.
TEST_F(HumanGarageMannagerTest, NothingIsChargedForARiderAlreadyOwned) {
  prefs().setInt(keys::kTotalCoins, 30000);
  prefs().setInt(keys::lockedCharctar(1), keys::kUnlocked);
  RiderGarage g = openRiderGarage();
  g.manager->Right();
  g.manager->BuyBtnFunction();
  EXPECT_EQ(pref(keys::kTotalCoins), 30000);
}

TEST_F(HumanGarageMannagerTest, PagingWrapsBothWaysAndSendsThePreviousRiderBack) {
  RiderGarage g = openRiderGarage(4);
  // Ten frames carry rider 0 away from its waiting position. Without them the later comparison
  // with kWaiting would hardly show that paging moves it back.
  step(10);
  g.manager->Left();
  EXPECT_EQ(pref(keys::kCharctarValue), 3);
  EXPECT_TRUE(g.onStage(3));
  EXPECT_TRUE(g.dancing(3));
  EXPECT_FALSE(g.onStage(0));
  EXPECT_FALSE(g.dancing(0));
  EXPECT_EQ(g.riders[0]->transform().position(), kWaiting);
  g.manager->Right();
  EXPECT_EQ(pref(keys::kCharctarValue), 0);
  EXPECT_TRUE(g.onStage(0));
  EXPECT_FALSE(g.onStage(3));
  g.manager->Right();
  EXPECT_EQ(pref(keys::kCharctarValue), 1);
}

// A rider turns at 10 degrees per second while shown, so two seconds and the opening frame give a
// little over 20 degrees. The heading is restored when the rider is paged away, not when it
// returns.
TEST_F(HumanGarageMannagerTest, TheShownRiderTurnsAndComesBackFacingTheSameWay) {
  RiderGarage g = openRiderGarage(3);
  simulate(2);
  EXPECT_NEAR(g.riders[0]->transform().eulerAngles().y, 10 * (2 + kFrame),
              0.01);   // and the opening frame
  g.manager->Right();  // rider 0 gets its heading back while rider 1 is shown
  EXPECT_EQ(g.riders[0]->transform().rotation(), Quaternion::identity());
  // Rider 1 needs time to turn by about 10 degrees first, otherwise finding it at the identity
  // after paging left would prove nothing.
  simulate(1);
  g.manager->Left();
  EXPECT_EQ(g.riders[1]->transform().rotation(), Quaternion::identity());
  EXPECT_EQ(g.riders[0]->transform().rotation(), Quaternion::identity());
}

// A refused selection must leave three things alone: the scene, the committed rider and the
// remembered previous screen. For an owned rider the panel, the stored number and the previous
// screen change within the call itself, before the frame that brings up "LevelModes".
TEST_F(HumanGarageMannagerTest, SelectCommitsTheRiderAndPointsTheModeScreenBackHere) {
  prefs().setInt(keys::lockedCharctar(2), keys::kUnlocked);
  RiderGarage g = openRiderGarage();
  g.manager->Right();  // rider 1, not owned: selecting it does nothing
  g.manager->SelectBikeBtn();
  step();
  EXPECT_EQ(activeScene(), "Menu");
  EXPECT_EQ(OverAllGameMannager::OA_GM->PreviousScreenForLevelMode, "Menu");
  g.manager->Right();
  g.manager->SelectBikeBtn();
  EXPECT_FALSE(g.panel->activeSelf());
  EXPECT_EQ(pref(keys::kCharctarNumber), 2);
  EXPECT_EQ(OverAllGameMannager::OA_GM->PreviousScreenForLevelMode, "HumanGarage");
  step();
  EXPECT_EQ(activeScene(), "LevelModes");
}

// Browsing leaves kCharctarValue at 3, while the committed number stays 2. The second garage has
// to take its index from the committed number and overwrite the browsed one, or it would open on
// rider 3.
TEST_F(HumanGarageMannagerTest, BackKeepsTheCommittedRiderAndTheNextVisitOpensOnIt) {
  prefs().setInt(keys::kCharctarNumber, 2);
  RiderGarage g = openRiderGarage();
  g.manager->Right();
  g.manager->BackBtnFunction();
  step();
  EXPECT_EQ(activeScene(), "Garage");
  EXPECT_EQ(pref(keys::kCharctarNumber), 2);
  RiderGarage again = openRiderGarage();
  EXPECT_EQ(pref(keys::kCharctarValue), 2);
  EXPECT_TRUE(again.onStage(2));
  EXPECT_FALSE(again.onStage(3));
}

TEST_F(HumanGarageMannagerTest, TheCoinLabelFollowsTheBalanceEveryFrame) {
  RiderGarage g = openRiderGarage(2);
  // The balance is changed behind the manager's back, without any button press, so the label can
  // be right only if it is read again in a later frame.
  prefs().setInt(keys::kTotalCoins, 42);
  step();
  EXPECT_EQ(g.ui.coins->text(), "42");
}

// Eight riders give the indices 0 to 7, so 8 is the first one outside. The price is flat and 30000
// covers it, which means that only a check of the index can prevent the sale. The last expectation
// makes sure that no stray lock value is written either.
TEST_F(HumanGarageMannagerTest, AShownRiderOutsideTheListReadsAsRiderZeroAndIsNeverSold) {
  prefs().setInt(keys::kTotalCoins, 30000);
  RiderGarage g = openRiderGarage();
  for (const int stray : {8, 1000, -1}) {
    SCOPED_TRACE(stray);
    prefs().setInt(keys::kCharctarValue, stray);
    g.manager->LockSystem();
    EXPECT_EQ(g.ui.priceText->text(), "Free");
    g.manager->BuyBtnFunction();
    EXPECT_EQ(pref(keys::kTotalCoins), 30000);
    EXPECT_FALSE(keys::isUnlocked(pref(keys::lockedCharctar(stray))));
  }
}

}  // namespace
}  // namespace rr::test
