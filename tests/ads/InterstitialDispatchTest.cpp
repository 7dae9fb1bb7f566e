// Every way an interstitial request can end, on the scripted network: the
// continuation runs exactly once, at the right moment, with the log lines in
// their order, and the advert-break panel is gone by then.

#include <gtest/gtest.h>

#include "ads/AdvertFixture.h"

namespace rr::test {
namespace {

using ads::InterstitialAd;
const ads::AdError kError{3, "net", "No fill"};
// The text form of kError. The log lines are compared whole, so code, domain and message here must
// stay in step with the three values above.
const std::string kErrorText = "Code: 3, Domain: net, Message: No fill";
const std::string kLoaded = "Interstitial ad loaded with response : { ResponseId: scripted-1, AdSource: ScriptedNetwork }";

// One way for a request to end: the connection at the time of the request, the network's answers,
// and the log lines that must result.
struct InterstitialCase {
  const char* name;
  bool internet;
  // Ends the request after RequestInterstitial has returned.
  std::function<void(AdvertFixture&)> play;
  // Checked with inOrder, which wants whole lines equal and in sequence but lets others come
  // between. A case may therefore leave lines out, as FailsToOpen does with the loading line.
  std::vector<std::string> lines;  // in this order
};

class InterstitialDispatchTest : public AdvertFixture,
                                 public ::testing::WithParamInterface<InterstitialCase> {};

// Shows the loaded advert: the advert-break panel, then the show 1.2 s later.
std::shared_ptr<ads::ScriptedAd<InterstitialAd>> showLoaded(AdvertFixture& f) {
  // Answers the pending load with an advert, so a request must have been made first. The step
  // gives the manager a frame before the panel is looked for.
  auto ad = f.net->fill<InterstitialAd>();
  f.step();
  EXPECT_TRUE(f.world().find("AdBreak")) << "the advert-break panel is up before the advert";
  // The two waits bracket the 1.2 s break: after 1.1 s the advert is not yet shown, and after 1.1
  // + 0.15 = 1.25 s it has been shown once.
  f.simulate(1.1);
  EXPECT_EQ(ad->shows, 0);
  f.simulate(0.15);
  EXPECT_EQ(ad->shows, 1);
  EXPECT_EQ(f.continuations, 0) << "nothing goes on while the advert is up";
  return ad;
}

// Plays one case from request to end, then raises late close and failure events to prove that the
// continuation cannot run a second time.
TEST_P(InterstitialDispatchTest, ContinuesExactlyOnce) {
  const InterstitialCase& c = GetParam();
  start();
  initialize();
  // Comes after start and initialize, which run online from the fixture's constructor, so that
  // only the request itself meets the missing connection.
  setInternet(c.internet);
  log().clearHistory();
  manager->RequestInterstitial();
  // Offline the continuation runs inside RequestInterstitial and no load reaches the network, so
  // the play step of that case has nothing to answer.
  if (!c.internet) {
    EXPECT_EQ(continuations, 1) << "no internet: the request continues before it returns";
    EXPECT_EQ(net->pendingLoads<InterstitialAd>(), 0u);
  }
  c.play(*this);
  step();
  EXPECT_EQ(continuations, 1);
  EXPECT_TRUE(inOrder(lines(), c.lines)) << ::testing::PrintToString(lines());
  EXPECT_FALSE(panelUp());
  // Whatever the network raises afterwards, the request has had its continuation.
  if (auto ad = manager->_interstitialAd) {
    // The cast holds because the fixture installed a ScriptedAdNetwork. The pointer is null where
    // no advert was ever delivered, as after a load error, and then there is nothing to raise.
    auto* scripted = static_cast<ads::ScriptedAd<InterstitialAd>*>(ad.get());
    scripted->close();
    scripted->failToOpen(kError);
  }
  // Longer than the 1.2 s break, so a show or continuation still waiting on that delay would have
  // come by now and raised the count.
  simulate(2);
  EXPECT_EQ(continuations, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Adverts, InterstitialDispatchTest,
    ::testing::Values(
        InterstitialCase{"NoInternet", false, [](AdvertFixture&) {}, {"<continuation ran>"}},
        InterstitialCase{"LoadError", true,
                         [](AdvertFixture& f) { f.net->fail<InterstitialAd>(kError); },
                         {"Loading interstitial ad.",
                          "Interstitial ad failed to load an ad with error : " + kErrorText,
                          "<continuation ran>"}},
        InterstitialCase{"NeitherAdNorError", true,
                         [](AdvertFixture& f) { f.net->nullLoad<InterstitialAd>(); },
                         {"Loading interstitial ad.",
                          "Unexpected error: Interstitial load event fired with null ad and null error.",
                          "<continuation ran>"}},
        InterstitialCase{"NotShowable", true,
                         [](AdvertFixture& f) { f.net->fill<InterstitialAd>(false); },
                         {kLoaded, "<continuation ran>", "Interstitial ad is not ready yet."}},
        InterstitialCase{"InternetGoneBeforeShow", true,
                         [](AdvertFixture& f) {
                           // The order matters: the request has already passed its own check
                           // online, so the connection is missing only when the loaded advert is
                           // about to be shown.
                           f.setInternet(false);
                           f.net->fill<InterstitialAd>();
                         },
                         {kLoaded, "<continuation ran>"}},
        InterstitialCase{"ShownAndClosed", true,
                         [](AdvertFixture& f) {
                           // Each call raises one network event, and the log lines expected below
                           // follow the same order, with the continuation last, after the close.
                           auto ad = showLoaded(f);
                           ad->opened();
                           ad->impression();
                           ad->close();
                         },
                         {kLoaded, "Showing interstitial ad.",
                          "Interstitial ad full screen content opened.",
                          "Interstitial ad recorded an impression.",
                          "Interstitial ad full screen content closed.", "<continuation ran>"}},
        InterstitialCase{"FailsToOpen", true,
                         [](AdvertFixture& f) { showLoaded(f)->failToOpen(kError); },
                         {"Showing interstitial ad.",
                          "Interstitial ad failed to open full screen content with error : " + kErrorText,
                          "<continuation ran>"}},
        InterstitialCase{"ClosedTwiceAndFailed", true,
                         [](AdvertFixture& f) {
                           // Three ending events for one show; just the first may run the
                           // continuation.
                           auto ad = showLoaded(f);
                           ad->close();
                           ad->close();
                           ad->failToOpen(kError);
                         },
                         {"Interstitial ad full screen content closed.", "<continuation ran>"}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The table checks the order of the two lines; this checks that the line is logged at error level
// and that no panel is up right after the fill, without a frame in between. TEST_F sets no
// parameter, so GetParam must not be called in this and the following tests.
TEST_F(InterstitialDispatchTest, NotShowableLogsItsErrorAfterTheContinuation) {
  start();
  initialize();
  manager->RequestInterstitial();
  net->fill<InterstitialAd>(false);
  EXPECT_TRUE(errorLogged("Interstitial ad is not ready yet."));
  EXPECT_FALSE(panelUp());
}

TEST_F(InterstitialDispatchTest, ASecondRequestDestroysTheHeldAdvertFirst) {
  start();
  initialize();
  manager->RequestInterstitial();
  auto first = net->fill<InterstitialAd>();
  first->close();  // not shown yet, but a close still ends this request
  log().clearHistory();
  manager->RequestInterstitial();
  EXPECT_TRUE(first->destroyed);
  EXPECT_TRUE(inOrder(lines(), {"Destroying interstitial ad.", "Loading interstitial ad."}));
  // The production unit is asked for, not "test-inter", because start() leaves test mode off by
  // default.
  EXPECT_EQ(net->calls.back(), "interstitial unit-inter");
}

// Both loads are answered before the count is read: the failure of the older one alone runs no
// continuation while the newer is still loading, and the end of the newer then settles both
// requests.
TEST_F(InterstitialDispatchTest, RequestsLoadingTogetherEachContinueOnce) {
  start();
  initialize();
  manager->RequestInterstitial();
  manager->RequestInterstitial();
  net->fail<InterstitialAd>(kError);
  net->fail<InterstitialAd>(kError);
  EXPECT_EQ(continuations, 2);
}

TEST_F(InterstitialDispatchTest, APanelWhoseAdvertWasReplacedDuringTheBreakDoesNotStayUp) {
  start();
  initialize();
  manager->RequestInterstitial();
  net->fill<InterstitialAd>();
  // The panel is already waiting to show this advert. When the 1.2 s are over it finds none, and
  // must still take itself down and let the request continue once; 1.5 s covers that moment.
  manager->DestroyAdInterstitial();  // gone before the 1.2 s are over
  simulate(1.5);
  EXPECT_FALSE(panelUp());
  EXPECT_EQ(continuations, 1);
}

}  // namespace
}  // namespace rr::test
