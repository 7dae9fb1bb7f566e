// The dispatch itself (what each stored code does), the rewarded video's
// payout rules and the app-open continuation, on the scripted network.

#include <gtest/gtest.h>

#include "ads/AdvertFixture.h"
#include "session/GameManager.h"

namespace rr::test {
namespace {

using ads::AppOpenAd;
using ads::RewardedAd;
const ads::AdError kError{1, "net", "Timeout"};
// The text the manager's log lines give for kError; the expected lines below append it to their
// prefixes, so the two constants have to change together.
const std::string kErrorText = "Code: 1, Domain: net, Message: Timeout";

class AdvertDispatchTest : public AdvertFixture {
 protected:
  // Stores a code and level, runs the dispatch and returns the scene that is active afterwards. A
  // scene load only takes effect in the next step, hence the step before the name is read.
  std::string sceneAfter(int code, int level) {
    prefs().setInt("InterstialAdType", code);
    prefs().setInt("MyLevel", level);
    manager->GiveInterstialAds();
    step();
    return engine().scenes().activeName();
  }
};

TEST_F(AdvertDispatchTest, ContinuationCodesLoadTheirScenes) {
  struct Case {
    int code, level;
    const char* scene;  // "" : nothing loads
  };
  // Code 1 picks the scene by MyLevel, and levels just outside 0 to 3 load nothing. Codes 2 and 3
  // go to fixed scenes. Code 4 is left out because it opens a panel instead of a scene; the next
  // test covers it.
  const Case cases[] = {{1, 0, "Marine"},     {1, 1, "City"}, {1, 2, "Desert"}, {1, 3, "Snow"},
                        {1, 4, ""},           {1, -1, ""},    {2, 0, "Garage"}, {3, 0, "LevelModes"},
                        {0, 0, ""},           {5, 0, ""},     {6, 0, ""},       {7, 0, ""},
                        {8, 0, ""},           {-3, 0, ""}};
  start();
  for (const Case& c : cases) {
    // Each case starts from Splash, so that "nothing loads" can be told from a scene left by the
    // case before: without this, code 1 with level 4 would still find Snow from level 3.
    engine().scenes().load("Splash");
    step();
    const std::string expected = *c.scene ? c.scene : "Splash";
    EXPECT_EQ(sceneAfter(c.code, c.level), expected) << "code " << c.code << ", MyLevel " << c.level;
  }
}

TEST_F(AdvertDispatchTest, CodeFourOpensThePausePanelOfTheLiveSession) {
  start();
  prefs().setInt("InterstialAdType", 4);
  // The panel is created inactive only after this call, so the second call alone can be what opens
  // it.
  manager->GiveInterstialAds();  // no session: nothing happens
  GameObject& panel = world().create("LevelPausePanel");
  panel.setActive(false);
  GameManager& gm = world().create("GameManager").addComponent<GameManager>();
  gm.LevelPausePanel = panel;
  step();
  manager->GiveInterstialAds();
  EXPECT_TRUE(panel.activeSelf());
}

TEST_F(AdvertDispatchTest, TheCodeIsReadWhenTheContinuationRuns) {
  start();
  initialize();
  prefs().setInt("InterstialAdType", 2);
  manager->RequestInterstitial();
  prefs().setInt("InterstialAdType", 3);  // a later requester overwrote it
  // The failed load is what sets off the continuation. Code 2 would lead to Garage; arriving in
  // LevelModes shows that the code is read at this moment and not kept from the time of the
  // request.
  net->fail<ads::InterstitialAd>(kError);
  step();
  EXPECT_EQ(engine().scenes().activeName(), "LevelModes");
}

// ---------------------------------------------------------------------------
// Rewarded video: paid only on the reward-earned event.

struct RewardCase {
  const char* name;
  bool internet;
  std::function<void(AdvertFixture&)> play;
  int payouts;
  std::vector<std::string> lines;
};

class RewardedDispatchTest : public AdvertFixture, public ::testing::WithParamInterface<RewardCase> {};

// Brings a rewarded video from its pending load to the screen. The AdBreak object appears first,
// and the video itself must have been shown exactly once after 1.25 simulated seconds. The advert
// is returned still open, so the caller decides how it ends. The checks are EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::shared_ptr<ads::ScriptedAd<RewardedAd>> showVideo(AdvertFixture& f) {
  auto ad = f.net->fill<RewardedAd>();
  f.step();
  EXPECT_TRUE(f.world().find("AdBreak"));
  f.simulate(1.25);
  EXPECT_EQ(ad->shows, 1);
  return ad;
}

TEST_P(RewardedDispatchTest, PaysOnlyWhenEarned) {
  const RewardCase& c = GetParam();
  start();
  initialize();
  setInternet(c.internet);
  // Cleared after the start, so the expected lines can only come from this request.
  log().clearHistory();
  manager->RequestRewardedVideo();
  // Without internet the request must stop before the network is asked, which is why that case has
  // nothing to play.
  if (!c.internet) {
    EXPECT_EQ(net->pendingLoads<RewardedAd>(), 0u);
  }
  c.play(*this);
  step();
  EXPECT_EQ(payouts, c.payouts);
  EXPECT_EQ(continuations, 0) << "a rewarded video has no continuation";
  // Only the order of the listed lines is checked; a case may leave out others, such as the
  // loading line. A second payout is therefore caught by the counter above, not by this check.
  EXPECT_TRUE(inOrder(lines(), c.lines)) << ::testing::PrintToString(lines());
  EXPECT_FALSE(panelUp());
}

INSTANTIATE_TEST_SUITE_P(
    Adverts, RewardedDispatchTest,
    ::testing::Values(
        RewardCase{"NoInternet", false, [](AdvertFixture&) {}, 0, {}},
        RewardCase{"LoadError", true, [](AdvertFixture& f) { f.net->fail<RewardedAd>(kError); }, 0,
                   {"Loading rewarded ad.", "Rewarded ad failed to load an ad with error : " + kErrorText}},
        RewardCase{"NeitherAdNorError", true, [](AdvertFixture& f) { f.net->nullLoad<RewardedAd>(); }, 0,
                   {"Unexpected error: Rewarded load event fired with null ad and null error."}},
        RewardCase{"NotShowable", true, [](AdvertFixture& f) { f.net->fill<RewardedAd>(false); }, 0,
                   {"Rewarded ad loaded with response : { ResponseId: scripted-1, AdSource: ScriptedNetwork }",
                    "Rewarded ad is not ready yet."}},
        RewardCase{"ClosedBeforeTheEnd", true, [](AdvertFixture& f) { showVideo(f)->close(); }, 0,
                   {"Showing rewarded ad.", "Rewarded ad full screen content closed."}},
        RewardCase{"FailsToOpen", true, [](AdvertFixture& f) { showVideo(f)->failToOpen(kError); }, 0,
                   {"Rewarded ad failed to open full screen content with error : " + kErrorText}},
        RewardCase{"EarnedThenClosed", true,
                   [](AdvertFixture& f) {
                     // The usual course: the reward is earned while the video is still open. The
                     // payout line is expected before the line that reports the granted reward.
                     auto ad = showVideo(f);
                     ad->earn({200, "coins"});
                     ad->close();
                   },
                   1,
                   {"Showing rewarded ad.", "<reward paid>", "Rewarded ad granted a reward: 200 coins",
                    "Rewarded ad full screen content closed."}},
        RewardCase{"EarnedTwice", true,
                   [](AdvertFixture& f) {
                     // The network may report the reward twice for one video, and the second
                     // report must not pay again. The amount 2.5 also shows that fractions are
                     // kept in the log, where 200 is printed without decimals.
                     auto ad = showVideo(f);
                     ad->earn({2.5, "time"});
                     ad->earn({2.5, "time"});
                     ad->close();
                   },
                   1, {"<reward paid>", "Rewarded ad granted a reward: 2.5 time"}},
        RewardCase{"EarnedAfterClosing", true,
                   [](AdvertFixture& f) {
                     // Closing ends the claim: a reward reported afterwards pays nothing, so the
                     // order of these two calls is the whole point of the case.
                     auto ad = showVideo(f);
                     ad->close();
                     ad->earn({200, "coins"});
                   },
                   0, {"Rewarded ad full screen content closed."}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// ---------------------------------------------------------------------------
// App-open advert: always on to "Menu", once.

struct OpenCase {
  const char* name;
  bool internet;
  std::function<void(AdvertFixture&)> play;
  std::vector<std::string> lines;
};

class AppOpenDispatchTest : public AdvertFixture, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(AppOpenDispatchTest, GoesOnToTheMenuOnce) {
  const OpenCase& c = GetParam();
  // The clock stands still, so the advert is as old at its show check as at its load and cannot
  // expire in these cases.
  os_.setClock([] { return LocalDateTime{2024, 5, 1, 12, 0, 0, 0}; });
  start();
  initialize();
  setInternet(c.internet);
  log().clearHistory();
  manager->RequestAppOpenAd();
  if (!c.internet) {
    EXPECT_TRUE(engine().scenes().loadPending()) << "no internet: straight on to the menu";
  }
  c.play(*this);
  EXPECT_TRUE(inOrder(lines(), c.lines)) << ::testing::PrintToString(lines());
  step();
  EXPECT_EQ(engine().scenes().activeName(), "Menu");
  // Exactly one completed load: a second continuation, such as from the doubled close below, would
  // raise the count even though the active scene would still be Menu.
  EXPECT_EQ(engine().scenes().loadsCompleted(), 1);
  EXPECT_FALSE(panelUp());
}

// The app-open counterpart of showVideo. It also checks that no scene load is pending while the
// advert is up, since the menu has to wait until the advert closes or fails to open.
std::shared_ptr<ads::ScriptedAd<AppOpenAd>> showOpen(AdvertFixture& f) {
  auto ad = f.net->fill<AppOpenAd>();
  f.step();
  EXPECT_TRUE(f.world().find("AdBreakOpenAd"));
  f.simulate(1.25);
  EXPECT_EQ(ad->shows, 1);
  EXPECT_FALSE(f.engine().scenes().loadPending());
  return ad;
}

INSTANTIATE_TEST_SUITE_P(
    Adverts, AppOpenDispatchTest,
    ::testing::Values(
        OpenCase{"NoInternet", false, [](AdvertFixture&) {}, {}},
        OpenCase{"LoadError", true, [](AdvertFixture& f) { f.net->fail<AppOpenAd>(kError); },
                 {"Loading app open ad.", "App open ad failed to load an ad with error : " + kErrorText}},
        OpenCase{"NeitherAdNorError", true, [](AdvertFixture& f) { f.net->nullLoad<AppOpenAd>(); },
                 {"Unexpected error: App open ad load event fired with  null ad and null error."}},
        OpenCase{"NotShowable", true, [](AdvertFixture& f) { f.net->fill<AppOpenAd>(false); },
                 {"App open ad is not ready yet."}},
        OpenCase{"ShownAndClosed", true,
                 [](AdvertFixture& f) {
                   // The close event is sent twice on purpose; the second must not load the menu
                   // again.
                   auto ad = showOpen(f);
                   ad->close();
                   ad->close();
                 },
                 {"Showing app open ad.", "App open ad full screen content closed."}},
        OpenCase{"FailsToOpen", true, [](AdvertFixture& f) { showOpen(f)->failToOpen(kError); },
                 {"App open ad failed to open full screen content with error : " + kErrorText}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A plain TEST_F on the parameterised fixture runs once and has no parameter, so GetParam must not
// be called here or in the expiry test below.
TEST_F(AppOpenDispatchTest, LoadsForLandscapeLeft) {
  start();
  manager->RequestAppOpenAd();
  EXPECT_EQ(net->calls.back(), "app open unit-open landscape-left");
}

// The advert expires TIMEOUT after its load: the clock reads the load time
// first, then the time of the show check.
TEST_F(AppOpenDispatchTest, AnExpiredAdvertIsNotShown) {
  struct Case {
    int secondsLater;
    bool shown;
  };
  // Declared outside the loop because the installed clock refers to it and stays in place after an
  // iteration ends; the load time and the case are copied into the clock for the same reason.
  int reads = 0;
  // The limit is exclusive: one second before four hours the advert is still shown, at exactly
  // four hours it is not.
  for (const Case c : {Case{4 * 3600 - 1, true}, Case{4 * 3600, false}, Case{5 * 3600, false}}) {
    const LocalDateTime loaded{2024, 12, 31, 22, 30, 0, 0};  // expiry crosses midnight and the year
    reads = 0;
    os_.setClock([&reads, loaded, c] {
      LocalDateTime t = loaded;
      // The first read after the reset has to be the one that stamps the load. A clock read added
      // anywhere before it would take the load time's place and shift the expiry checked below.
      if (reads++ > 0) {
        // Seconds since midnight of 31 December. For 4 h - 1 s this is 81000 + 14399 = 95399; less
        // 86400 leaves 8999, which is 02:29:59 on 1 January. The seconds need no subtraction, as a
        // day is a whole number of minutes.
        const int s = 22 * 3600 + 30 * 60 + c.secondsLater;
        t = s < 86400 ? LocalDateTime{2024, 12, 31, s / 3600, s / 60 % 60, s % 60, 0}
                      : LocalDateTime{2025, 1, 1, (s - 86400) / 3600, (s - 86400) / 60 % 60, s % 60, 0};
      }
      return t;
    });
    if (!manager) start();
    log().clearHistory();
    continuations = 0;
    manager->RequestAppOpenAd();
    auto ad = net->fill<AppOpenAd>();
    // Loaded at 22:30 plus four hours gives 02:30 on 1 January 2025, the same in every case, since
    // only the time of the show check differs.
    EXPECT_EQ(manager->_expireTime.year, 2025);
    EXPECT_EQ(manager->_expireTime.hour, 2);
    EXPECT_EQ(manager->_expireTime.minute, 30);
    // An expired advert goes straight on to the menu, so a load is pending at once; a shown one
    // holds the menu back until it is closed.
    EXPECT_EQ(engine().scenes().loadPending(), !c.shown) << c.secondsLater;
    EXPECT_EQ(errorLogged("App open ad is not ready yet."), !c.shown) << c.secondsLater;
    EXPECT_EQ(world().find("AdBreakOpenAd") != nullptr, c.shown);
    if (c.shown) {  // the shown advert ends as a player closes it
      simulate(1.25);
      ad->close();
    }
    // Completes the menu load, so the next case does not begin with one still pending.
    step();
  }
}

}  // namespace
}  // namespace rr::test
