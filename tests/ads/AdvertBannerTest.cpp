// The manager's start, the initialisation states and the banner rules, on the
// scripted network.

#include <gtest/gtest.h>

#include "ads/AdvertFixture.h"
#include "platform/os/OsServices.h"

namespace rr::test {
namespace {

using ads::AdSize;

class AdvertBannerTest : public AdvertFixture {};

TEST_F(AdvertBannerTest, StartConfiguresTheNetworkAndInitialises) {
  // The whole call list is compared, so order matters as well as content: the two settings and the
  // test devices must reach the network before it is told to initialise.
  start();
  EXPECT_EQ(net->calls, (std::vector<std::string>{"pause while full screen", "events on main thread",
                                                  "configure 2 test devices", "initialize"}));
  EXPECT_EQ(net->configuration.testDeviceIds[1], "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(os_.sleepTimeout(), sleep_timeout::kNeverSleep);
  EXPECT_EQ(manager->appID, "app-1");
  // The optional has three states in these tests: empty after a failed attempt, false once the
  // manager has started, true when the network reported success. Here the network has not answered
  // yet, and the value must already be set.
  EXPECT_TRUE(MyAdmobAds_Manager::_isInitialized.has_value());
}

TEST_F(AdvertBannerTest, CompletionLogsAdaptersAndRequestsTheLargeBannerFirst) {
  // The adapters sit in a std::map, which iterates by key, so Alpha is logged before Beta. Both
  // adapter lines come before the completion line, and one adapter that is not ready does not stop
  // the banners from being requested.
  start();
  ads::InitializationStatus status;
  status.adapters = std::map<std::string, ads::AdapterStatus>{{"Alpha", {ads::AdapterState::kReady, ""}},
                                                              {"Beta", {ads::AdapterState::kNotReady, ""}}};
  net->completeInitialization(&status);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "Adapter Alpha is Ready", "Adapter Beta is NotReady", "Mobile Ads initialization complete.",
                         "Creating banner view.", "Banner view created.", "Loading banner ad.",
                         "Creating banner view.", "Banner view created.", "Loading banner ad."}));
  // The order of creation is part of the contract: index 0 is the medium rectangle at the top
  // right, index 1 the banner at the bottom. The quitting test below picks its banners by the same
  // indices.
  ASSERT_EQ(net->banners.size(), 2u);
  EXPECT_EQ(net->banners[0]->unitId, "unit-rect");
  EXPECT_EQ(net->banners[0]->size, AdSize::kMediumRectangle);
  EXPECT_EQ(net->banners[0]->position, ads::AdPosition::kTopRight);
  EXPECT_EQ(net->banners[1]->unitId, "unit-banner");
  EXPECT_EQ(net->banners[1]->position, ads::AdPosition::kBottom);
  EXPECT_EQ(net->banners[0]->loads, 1);
  EXPECT_EQ(MyAdmobAds_Manager::_isInitialized, std::optional<bool>(true));
}

TEST_F(AdvertBannerTest, TestModeUsesTheTestUnitsAndOneBannerUnitForBoth) {
  // With the test flag the rectangle loses its own unit and shares the bottom banner's, where the
  // live set-up has unit-rect and unit-banner. The interstitial switches to its test unit too.
  start(true);
  initialize();
  EXPECT_EQ(net->banners[0]->unitId, "test-banner");
  EXPECT_EQ(net->banners[1]->unitId, "test-banner");
  manager->RequestInterstitial();
  EXPECT_EQ(net->calls.back(), "interstitial test-inter");
}

TEST_F(AdvertBannerTest, ABannerIsHiddenAfterItsFirstAdvertAndShownOnlyOnceLoaded) {
  start();
  initialize();
  ads::ScriptedBanner& large = *net->banner(AdSize::kMediumRectangle);
  // Hidden by hand first, so that a show call which wrongly got through before the load would be
  // noticed.
  large.visible = false;
  manager->ShowLargeAdmobBanner();  // not loaded yet: nothing happens
  EXPECT_FALSE(large.visible);
  large.visible = true;  // what the network does with its first advert
  large.loaded();
  EXPECT_FALSE(large.visible) << "hidden right after its first advert";
  EXPECT_TRUE(manager->LargeBannerOnceLoaded);
  EXPECT_FALSE(manager->GamePlayBannerOnceLoaded);
  manager->ShowLargeAdmobBanner();
  EXPECT_TRUE(large.visible);
  large.loaded();  // a refresh leaves it as it is
  EXPECT_TRUE(large.visible);
  manager->HideLargeAdmobBanner();
  EXPECT_FALSE(large.visible);
  // A load without response information is accepted: the log line simply ends after its colon, and
  // a banner the game has hidden stays hidden.
  large.loaded(std::nullopt);
  EXPECT_FALSE(large.visible);
  EXPECT_EQ(lines().back(), "Banner view loaded an ad with response : ");
  setInternet(false);
  manager->ShowLargeAdmobBanner();
  EXPECT_FALSE(large.visible) << "no internet: show does nothing";
}

TEST_F(AdvertBannerTest, BannerEventsOnlyLog) {
  start();
  initialize();
  ads::ScriptedBanner& bottom = *net->banner(AdSize::kBanner);
  // Drops the lines of the start and of the banner requests, so the exact comparison below sees
  // only what the six events wrote.
  log().clearHistory();
  bottom.failToLoad({2, "net", "Offline"});
  bottom.onAdPaid({1500, "USD"});
  bottom.onAdImpressionRecorded();
  bottom.onAdClicked();
  bottom.onAdFullScreenContentOpened();
  bottom.onAdFullScreenContentClosed();
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "Banner view failed to load an ad with error : Code: 2, Domain: net, Message: Offline",
                         "Banner view paid 1500 USD.", "Banner view recorded an impression.",
                         "Banner view was clicked.", "Banner view full screen content opened.",
                         "Banner view full screen content closed."}));
  // Of the six lines the failed load is checked to be an error as well. It must also leave the
  // once-loaded flag unset, because that flag stands for a load that succeeded. The paid amount is
  // printed as the network gave it, 1500, without conversion.
  EXPECT_TRUE(errorLogged(lines()[0]));
  EXPECT_FALSE(manager->GamePlayBannerOnceLoaded);
}

TEST_F(AdvertBannerTest, QuittingDestroysBothBannersAndKeepsTheirFlags) {
  start();
  initialize();
  // Only the bottom banner gets an advert, so the test covers destroying one banner that has
  // loaded and one that has not.
  net->banner(AdSize::kBanner)->loaded();
  // Both handles are taken before quitting, because the manager lets go of its view and the
  // destroyed marks are read afterwards.
  auto bottom = net->banners[1];
  auto large = net->banners[0];
  engine().quit();
  step();
  EXPECT_TRUE(bottom->destroyed);
  EXPECT_TRUE(large->destroyed);
  EXPECT_FALSE(manager->gamePlaybannerView);
  // The flag records that a load once happened, not that a view exists: here it is still true
  // while the view is already gone.
  EXPECT_TRUE(manager->GamePlayBannerOnceLoaded);
}

TEST_F(AdvertBannerTest, AFailedInitialisationIsRetriedByTheNextBannerCall) {
  start();
  net->completeInitialization(nullptr);
  EXPECT_TRUE(errorLogged("Mobile Ads initialization failed."));
  // The failure empties the state again, and that is what allows a later banner call to begin a
  // new attempt.
  EXPECT_FALSE(MyAdmobAds_Manager::_isInitialized.has_value());
  EXPECT_TRUE(net->banners.empty()) << "no banner is requested after a failed attempt";

  manager->HideGamePlayAdmobBanner();  // starts the next attempt, does nothing itself
  EXPECT_EQ(MyAdmobAds_Manager::_isInitialized, std::optional<bool>(false));
  // The first of the two calls came from start(), the second from the hide call above.
  EXPECT_EQ(std::count(net->calls.begin(), net->calls.end(), "initialize"), 2);
  manager->ShowGamePlayAdmobBanner();  // already started: no third attempt
  EXPECT_EQ(std::count(net->calls.begin(), net->calls.end(), "initialize"), 2);

  initialize();
  EXPECT_EQ(MyAdmobAds_Manager::_isInitialized, std::optional<bool>(true));
  EXPECT_EQ(net->banners.size(), 2u);
}

TEST_F(AdvertBannerTest, StartedWithoutInternetNeverInitialises) {
  setInternet(false);
  start();
  // The state holds false although nothing was sent to the network. With a value already set, the
  // three banner calls below begin no attempt even once the internet is back, and no banner is
  // created.
  EXPECT_EQ(MyAdmobAds_Manager::_isInitialized, std::optional<bool>(false));
  setInternet(true);
  manager->ShowGamePlayAdmobBanner();
  manager->HideLargeAdmobBanner();
  manager->DestroyLargeBanner();
  EXPECT_EQ(std::count(net->calls.begin(), net->calls.end(), "initialize"), 0);
  EXPECT_TRUE(net->banners.empty());
}

TEST_F(AdvertBannerTest, ALaterCopyRemovesItselfAndTheFirstSurvivesSceneLoads) {
  MyAdmobAds_Manager& first = start();
  engine().scenes().load("Menu");
  step();
  // The second manager is added after a scene change, so the first must have survived the load to
  // be found. The step then lets the copy remove itself; Instance still points at the first, and a
  // single initialize call shows that the copy set nothing going.
  addAdvertManager(world());
  step();
  EXPECT_EQ(MyAdmobAds_Manager::Instance.get(), &first);
  int managers = 0;
  for (GameObject* o : world().objects())
    if (o->getComponent<MyAdmobAds_Manager>()) ++managers;
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(std::count(net->calls.begin(), net->calls.end(), "initialize"), 1);
}

TEST_F(AdvertBannerTest, LogResponseInfoNamesTheHeldAppOpenAdvert) {
  start();
  // Without a held app-open advert the call writes nothing at all. The request further down works
  // although the network never reported its initialisation complete.
  manager->LogResponseInfo();
  EXPECT_TRUE(lines().empty());
  manager->RequestAppOpenAd();
  net->fill<ads::AppOpenAd>();
  log().clearHistory();
  manager->LogResponseInfo();
  EXPECT_EQ(lines(), (std::vector<std::string>{"{ ResponseId: scripted-1, AdSource: ScriptedNetwork }"}));
}

}  // namespace
}  // namespace rr::test
