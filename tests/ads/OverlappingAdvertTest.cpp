// Requests that meet an advert of their kind already on its way or on screen,
// and shows of an advert already shown, on the scripted network.

#include <gtest/gtest.h>

#include "ads/AdvertFixture.h"

namespace rr::test {
namespace {

using ads::AppOpenAd;
using ads::InterstitialAd;
using ads::RewardedAd;
const ads::AdError kError{3, "net", "No fill"};

class OverlappingAdvertTest : public AdvertFixture {
 protected:
  // start comes first, since it creates the manager and lets it begin the initialisation that
  // initialize then completes. The log is cleared so that a test sees just its own lines.
  void SetUp() override {
    start();
    initialize();
    log().clearHistory();
  }
};

TEST_F(OverlappingAdvertTest, ARequestDuringTheShowLetsTheShownInterstitialFinish) {
  manager->RequestInterstitial();
  auto ad = net->fill<InterstitialAd>();
  // The waits add up: 0.5 s is inside the 1.2 s break, and 0.5 + 1.0 = 1.5 s is past it, with the
  // advert on screen.
  for (double breakTime : {0.5, 1.0}) {  // once in the break, once on screen
    simulate(breakTime);
    manager->RequestInterstitial();
    EXPECT_FALSE(ad->destroyed);
    EXPECT_EQ(net->pendingLoads<InterstitialAd>(), 0u) << "nothing more is loaded";
  }
  EXPECT_EQ(ad->shows, 1);
  EXPECT_EQ(continuations, 0);
  ad->close();
  // The first request and the two made in the loop, 1 + 2 = 3, all wait for this one close. The
  // second close below finds none left to continue.
  EXPECT_EQ(continuations, 3) << "each request goes on once the advert closes";
  step();
  EXPECT_FALSE(panelUp());
  ad->close();
  EXPECT_EQ(continuations, 3);
}

TEST_F(OverlappingAdvertTest, ARequestDuringTheVideoLeavesItsSinglePayout) {
  manager->RequestRewardedVideo();
  auto ad = net->fill<RewardedAd>();
  // Past the 1.2 s break, so the second request meets a video that is already on screen.
  simulate(1.3);
  manager->RequestRewardedVideo();
  EXPECT_EQ(net->pendingLoads<RewardedAd>(), 0u);
  // The network may report a reward twice; the payout belongs to the request and is used up by the
  // first.
  ad->earn({10, "coins"});
  ad->earn({10, "coins"});
  ad->close();
  EXPECT_EQ(payouts, 1);
  step();
  EXPECT_FALSE(panelUp());
}

// A request is tied to the scene it was made in. The load still completes after the change, but
// its advert is destroyed without a break or a show, and a reward reported on it pays nothing.
TEST_F(OverlappingAdvertTest, AVideoLoadedAfterItsScreenWasLeftIsNeitherShownNorPaid) {
  manager->RequestRewardedVideo();
  engine().scenes().load("Marine");  // the player presses Play while the video loads
  step();
  auto ad = net->fill<RewardedAd>();
  simulate(1.3);
  EXPECT_TRUE(ad->destroyed);
  EXPECT_EQ(ad->shows, 0);
  EXPECT_FALSE(panelUp());
  ad->earn({10, "coins"});
  EXPECT_EQ(payouts, 0) << "the reward never lands in the next screen";

  manager->RequestRewardedVideo();  // a request made on the new screen still works
  auto next = net->fill<RewardedAd>();
  simulate(1.3);
  EXPECT_EQ(next->shows, 1);
  next->earn({10, "coins"});
  next->close();
  EXPECT_EQ(payouts, 1);
}

TEST_F(OverlappingAdvertTest, TheOlderOfTwoLoadsIsDestroyedAndOnlyTheNewerIsShown) {
  manager->RequestRewardedVideo();
  manager->RequestRewardedVideo();
  // fill answers the oldest pending load first, so this advert belongs to the request that the
  // second one has replaced.
  auto older = net->fill<RewardedAd>();
  EXPECT_TRUE(older->destroyed);
  EXPECT_FALSE(panelUp()) << "no break for an advert nobody waits for";
  auto newer = net->fill<RewardedAd>();
  simulate(1.3);
  EXPECT_EQ(older->shows, 0);
  EXPECT_EQ(newer->shows, 1);
  older->failToOpen(kError);  // a stale advert's fault uses up nothing
  newer->earn({10, "coins"});
  newer->close();
  EXPECT_EQ(payouts, 1);
  step();
  EXPECT_FALSE(panelUp());
}

// The first failure belongs to the replaced load, so it runs no continuation. Both requests then
// go on together when the newer advert closes, which makes the count 2.
TEST_F(OverlappingAdvertTest, AStaleLoadFailingDoesNotEndTheNewerRequest) {
  manager->RequestInterstitial();
  manager->RequestInterstitial();
  net->fail<InterstitialAd>(kError);
  EXPECT_EQ(continuations, 0);
  auto ad = net->fill<InterstitialAd>();
  simulate(1.3);
  EXPECT_EQ(ad->shows, 1);
  ad->close();
  EXPECT_EQ(continuations, 2);
}

// Showing an advert already shown: the continuation runs, then the error is logged.
TEST_F(OverlappingAdvertTest, ShowingAnAdvertAlreadyShownGoesOnThenLogs) {
  struct Case {
    const char* what;
    std::function<void()> request, fill, show;
    const char* error;
  };
  int menus = 0;
  const Case cases[] = {
      {"interstitial", [&] { manager->RequestInterstitial(); },
       [&] { net->fill<InterstitialAd>(); }, [&] { manager->ShowInterstitial(); },
       "Interstitial ad is not ready yet."},
      {"app open", [&] { manager->RequestAppOpenAd(); }, [&] { net->fill<AppOpenAd>(); },
       [&] {
         // Counts to 1 only if ShowAppOpenAd itself asks for the menu: a load pending beforehand
         // would give 2, and none afterwards would leave 0 or 1 short of that.
         menus = engine().scenes().loadPending() ? 1 : 0;
         manager->ShowAppOpenAd();
         menus = engine().scenes().loadPending() ? menus + 1 : menus;
       },
       "App open ad is not ready yet."},
  };
  for (const Case& c : cases) {
    c.request();
    c.fill();
    simulate(1.3);  // on screen now
    // Reset while the advert is on screen, so that the count and the log hold only what the
    // repeated show causes.
    continuations = 0;
    log().clearHistory();
    c.show();
    const std::vector<std::string> seen = lines();
    ASSERT_FALSE(seen.empty()) << c.what;
    EXPECT_EQ(seen.back(), c.error) << c.what;
    if (std::string(c.what) == "interstitial") {
      EXPECT_EQ(continuations, 1) << c.what;
      EXPECT_TRUE(inOrder(seen, {kContinued, c.error}));
    } else {
      EXPECT_EQ(menus, 1) << "the menu load is asked for before the error";
    }
  }
}

}  // namespace
}  // namespace rr::test
