// The bike garage: what a fresh installation shows, prices and buying,
// paging, when "Free" appears, and what is committed for the ride.

#include <cmath>
#include <limits>

#include "garage/GarageFixture.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace rr::test {
namespace {

using GarageMannagerTest = GarageFixture;

// The time scale is halved before the garage opens, so reading 1 afterwards proves that opening it
// puts the scale back to normal speed. Bike 0 starts without a stored lock value, and opening
// writes the unlocked one, which is why no price is asked for it.
TEST_F(GarageMannagerTest, AFreshInstallationShowsBikeZeroFreeAndReadyToSelect) {
  engine().mutableTime().setTimeScale(0.5f);
  BikeGarage g = openBikeGarage();
  EXPECT_EQ(g.shown(), 0);
  EXPECT_EQ(pref(keys::kBikeValue), 0);
  EXPECT_EQ(pref("lockedBike0"), keys::kUnlocked);
  EXPECT_EQ(g.ui.priceText->text(), "Free");
  EXPECT_TRUE(g.ui.select->activeSelf());
  EXPECT_FALSE(g.ui.buy->activeSelf());
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 1);
}

// The price is the index times 10000, and buying subtracts exactly that: bike 5 costs 50000, so
// 75000 coins leave 25000. A refused purchase must change nothing, neither the coins nor the lock
// nor the buttons.
TEST_F(GarageMannagerTest, BikeIPricesAtITimesTenThousandAndSellsOnlyForEnoughCoins) {
  struct Case {
    int bike, coins;
    bool sold;
    int coinsAfter;
  };
  const Case cases[] = {
      {3, 30000, true, 0},       // exactly enough
      {3, 29999, false, 29999},  // one coin short
      {1, 10000, true, 0},      {5, 75000, true, 25000}, {2, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bike " + std::to_string(c.bike) + " with " + std::to_string(c.coins));
    // The stored values outlive a garage, and the first case sells bike 3. Without this reset the
    // second case would find it already owned and never reach the refusal for one missing coin.
    prefs().setInt(keys::lockedBike(c.bike), 0);
    prefs().setInt(keys::kTotalCoins, c.coins);
    BikeGarage g = openBikeGarage();
    // The garage opens on the committed bike, which stays 0 here because nothing is selected, so
    // c.bike presses to the right land on the bike under test.
    for (int i = 0; i < c.bike; ++i) g.manager->RightBtnFunction();
    const std::string price = std::to_string(c.bike * 10000);
    ASSERT_EQ(g.ui.priceText->text(), price);
    ASSERT_TRUE(g.ui.buy->activeSelf());
    ASSERT_FALSE(g.ui.select->activeSelf());

    g.manager->BuyBtnFunction();
    EXPECT_EQ(pref(keys::kTotalCoins), c.coinsAfter);
    EXPECT_EQ(keys::isUnlocked(pref(keys::lockedBike(c.bike))), c.sold);
    EXPECT_EQ(g.ui.select->activeSelf(), c.sold);
    EXPECT_EQ(g.ui.buy->activeSelf(), !c.sold);
    EXPECT_EQ(g.ui.price->activeSelf(), !c.sold);
    EXPECT_EQ(g.ui.priceText->text(), price);  // "Free" waits for the next page change
    // Throwing the root away removes this case's manager and models before the next case opens its
    // own.
    close(g.ui);
  }
}

// With four models, left from 0 gives 3 and right from 3 gives 0. shown() answers -1 when several
// models are active, so each check also proves that the previous model was switched off.
TEST_F(GarageMannagerTest, PagingWrapsAroundBothWaysWithOneModelShown) {
  BikeGarage g = openBikeGarage(4);
  g.manager->LeftBtnFuntion();
  EXPECT_EQ(g.shown(), 3);
  EXPECT_EQ(pref(keys::kBikeValue), 3);
  g.manager->RightBtnFunction();
  EXPECT_EQ(g.shown(), 0);
  g.manager->RightBtnFunction();
  g.manager->RightBtnFunction();
  EXPECT_EQ(g.shown(), 2);
  EXPECT_EQ(pref(keys::kBikeValue), 2);
}

// Buying hides the price group and landing on a locked bike shows it, while landing on an owned
// bike rewrites the text and leaves the group as it was. What is visible on an owned bike
// therefore depends on the step before it, and the order of the presses below matters.
TEST_F(GarageMannagerTest, ThePriceGroupAndFreeFollowTheOrderOfPagingAndBuying) {
  // Exactly the price of bike 1, so the purchase below goes through and leaves nothing.
  prefs().setInt(keys::kTotalCoins, 10000);
  prefs().setInt(keys::lockedBike(2), keys::kUnlocked);
  prefs().setInt(keys::lockedBike(3), 1);  // only 2 unlocks
  BikeGarage g = openBikeGarage();
  g.manager->RightBtnFunction();  // bike 1, not owned
  EXPECT_TRUE(g.ui.price->activeSelf());
  g.manager->BuyBtnFunction();
  EXPECT_FALSE(g.ui.price->activeSelf());
  // An owned bike right after buying: "Free", and the price group stays hidden.
  g.manager->RightBtnFunction();
  EXPECT_EQ(g.ui.priceText->text(), "Free");
  EXPECT_FALSE(g.ui.price->activeSelf());
  // Bike 3 holds 1, which is locked: its price shows again.
  g.manager->RightBtnFunction();
  EXPECT_EQ(g.ui.priceText->text(), "30000");
  EXPECT_TRUE(g.ui.price->activeSelf());
  EXPECT_TRUE(g.ui.buy->activeSelf());
  // An owned bike right after a locked one: "Free" in the still visible group.
  g.manager->LeftBtnFuntion();
  EXPECT_EQ(g.ui.priceText->text(), "Free");
  EXPECT_TRUE(g.ui.price->activeSelf());
  EXPECT_TRUE(g.ui.select->activeSelf());
  EXPECT_FALSE(g.ui.buy->activeSelf());
}

// A purchase has to write the reduced balance and the unlocked bike as one group, coins first.
// Saving them separately could leave the payment stored without the bike.
TEST_F(GarageMannagerTest, TheCoinsAndTheBikeAreSavedTogether) {
  prefs().setInt(keys::kTotalCoins, 10000);
  BikeGarage g = openBikeGarage();
  g.manager->RightBtnFunction();
  g.manager->BuyBtnFunction();
  EXPECT_EQ(prefs().lastGroup(), (std::vector<std::string>{"TotalCoins", "lockedBike1"}));
}

// The 50000 coins would cover bike 2's price of 20000, so the unchanged balance comes from the
// ownership check and not from a lack of money.
TEST_F(GarageMannagerTest, NothingIsChargedForABikeAlreadyOwned) {
  prefs().setInt(keys::kTotalCoins, 50000);
  prefs().setInt(keys::lockedBike(2), keys::kUnlocked);
  BikeGarage g = openBikeGarage();
  g.manager->RightBtnFunction();
  g.manager->RightBtnFunction();
  g.manager->BuyBtnFunction();
  EXPECT_EQ(pref(keys::kTotalCoins), 50000);
}

// The fixture starts in "Menu", so still being there after a step means that no scene change was
// requested. Bike 1 is then reached by going back one page, which shows that a refused selection
// leaves the garage usable.
TEST_F(GarageMannagerTest, SelectCommitsAnOwnedBikeAndOpensTheRiderGarage) {
  prefs().setInt(keys::lockedBike(1), keys::kUnlocked);
  BikeGarage g = openBikeGarage();
  g.manager->RightBtnFunction();
  g.manager->RightBtnFunction();  // bike 2, not owned: selecting it does nothing
  g.manager->SelectBikeBtn();
  step();
  EXPECT_EQ(activeScene(), "Menu");
  EXPECT_EQ(pref(keys::kBikeNumber), 0);
  g.manager->LeftBtnFuntion();
  g.manager->SelectBikeBtn();
  step();
  EXPECT_EQ(activeScene(), "HumanGarage");
  EXPECT_EQ(pref(keys::kBikeNumber), 1);
}

// Two stored values are kept apart: kBikeValue follows every page change, while kBikeNumber
// changes on selection. Leaving through the back button after one page therefore stores 3 as the
// shown bike and keeps 2 as the committed one.
TEST_F(GarageMannagerTest, BackAfterBrowsingKeepsTheCommittedBike) {
  prefs().setInt(keys::kBikeNumber, 2);
  prefs().setInt(keys::lockedBike(2), keys::kUnlocked);
  BikeGarage g = openBikeGarage();
  EXPECT_EQ(g.shown(), 2);  // the garage opens on the committed bike
  g.manager->RightBtnFunction();
  g.manager->BackBtnFunction();
  step();
  EXPECT_EQ(activeScene(), "Menu");
  EXPECT_EQ(pref(keys::kBikeNumber), 2);
  EXPECT_EQ(pref(keys::kBikeValue), 3);
}

// Three models allow the indices 0 to 2, so 9 cannot be shown. The fallback also has to correct
// kBikeValue, because prices and purchases are worked out from that stored index.
TEST_F(GarageMannagerTest, AStoredBikeOutsideTheListOpensOnBikeZeroAndSaysSo) {
  prefs().setInt(keys::kBikeNumber, 9);
  BikeGarage g = openBikeGarage(3);
  EXPECT_EQ(g.shown(), 0);
  EXPECT_EQ(pref(keys::kBikeValue), 0);
  EXPECT_EQ(g.ui.priceText->text(), "Free");
  EXPECT_TRUE(log().contains("GarageMannager: no bike 9 (3 in the garage); showing bike 0"));
}

TEST_F(GarageMannagerTest, EveryFrameTheCoinLabelFollowsTheBalanceAndTheTurntableTurns) {
  BikeGarage g = openBikeGarage();
  prefs().setInt(keys::kTotalCoins, 1234);
  step();
  EXPECT_EQ(g.ui.coins->text(), "1234");
  // Opening the garage has already turned the turntable for some frames, so the angle is set to
  // zero before measuring. After 1.5 seconds it stands at 15 degrees, which is 10 degrees per
  // second.
  g.turntable->transform().setRotation(Quaternion::identity());
  simulate(1.5);
  EXPECT_NEAR(g.turntable->transform().eulerAngles().y, 15, 0.01);
}

TEST_F(GarageMannagerTest, AShownBikeOutsideTheListReadsAsBikeZeroAndIsNeverSoldOrCommitted) {
  // "BikeValue" from an old or damaged save, or left by another screen.
  prefs().setInt(keys::kTotalCoins, 1000000);
  BikeGarage g = openBikeGarage();
  // Each value breaks a different shortcut. 6 is one past the last model and is stored as
  // unlocked, so the lock value alone must not decide. 214749 times 10000 is 2147490000, more than
  // a 32-bit int holds. A price of -10000 for -1 would be covered by any balance and would add
  // coins.
  for (const int stray : {6, 214749, std::numeric_limits<int>::max(), -1}) {
    SCOPED_TRACE(stray);
    prefs().setInt(keys::kBikeValue, stray);
    prefs().setInt(keys::lockedBike(stray), stray == 6 ? keys::kUnlocked : 0);
    // Called directly because paging would first replace the stray index with one inside the list.
    g.manager->LockSystem();
    EXPECT_EQ(g.ui.priceText->text(), "Free");
    EXPECT_FALSE(g.ui.buy->activeSelf());
    g.manager->BuyBtnFunction();
    EXPECT_EQ(pref(keys::kTotalCoins), 1000000);
    g.manager->SelectBikeBtn();
    EXPECT_EQ(pref(keys::kBikeNumber), 0);
  }
}

}  // namespace
}  // namespace rr::test
