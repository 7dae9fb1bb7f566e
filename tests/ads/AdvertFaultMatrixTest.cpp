// Every screen that asks for a full-screen advert, on the house network, under
// every network mode, with and without a second request of the same kind
// overlapping the first, online and offline: the player is never left under a
// card or an advert-break panel, the right screen follows, and a reward is
// paid exactly once, and only for a video watched to the end.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "frontend/FrontEndFixture.h"
#include "platform/ads/LocalAdNetwork.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"

namespace rr::test {
namespace {

using ads::HouseAdMode;

class AdvertFaultMatrix;

struct Requester {
  const char* name;
  const char* scene;
  std::function<void(AdvertFaultMatrix&)> setUp;    // on the loaded scene
  std::function<void(AdvertFaultMatrix&)> request;  // the player's action
  std::function<void(AdvertFaultMatrix&)> again;    // a second request of the same kind
  // The screen and the stored progress afterwards; `watched`: a video was watched to the end.
  std::function<void(AdvertFaultMatrix&, bool watched)> check;
};

constexpr HouseAdMode kModes[] = {HouseAdMode::kFill,       HouseAdMode::kNoFill,
                                  HouseAdMode::kLoadError,  HouseAdMode::kNullLoad,
                                  HouseAdMode::kNotReady,   HouseAdMode::kOpenError,
                                  HouseAdMode::kCloseEarly, HouseAdMode::kExpired};

class AdvertFaultMatrix
    : public FrontEndFixture,
      public ::testing::WithParamInterface<std::tuple<int, HouseAdMode, bool, bool>> {
 public:
  using FrontEndFixture::active;
  using FrontEndFixture::click;
  using FrontEndFixture::object;
  using FrontEndFixture::prefs;
  using FrontEndFixture::scene;
  using FrontEndFixture::simulate;

  MyAdmobAds_Manager& manager() { return *MyAdmobAds_Manager::Instance; }
  bool present(const char* name) {
    GameObject* o = world().find(name);
    return o && o->activeInHierarchy();
  }
  // A card or a break panel over the screen.
  bool covered() {
    return present("HouseAdCard") || present("AdBreak") || present("AdBreakOpenAd");
  }
  int rewardsLogged() const {
    int n = 0;
    for (const LogLine& l : log_.history())
      if (l.text.rfind("Rewarded ad granted a reward", 0) == 0) ++n;
    return n;
  }
};

const Requester kRequesters[] = {
    {"AppOpenAtSplash", "Splash", [](AdvertFaultMatrix&) {},
     [](AdvertFaultMatrix& f) { f.simulate(3.05); },  // the splash asks by itself
     [](AdvertFaultMatrix& f) { f.manager().RequestAppOpenAd(); },
     [](AdvertFaultMatrix& f, bool) { EXPECT_EQ(f.scene(), "Menu"); }},
    {"PauseInterstitial", "Desert",
     [](AdvertFaultMatrix& f) { f.prefs().setInt(keys::kPauseInterAd, 0); },
     [](AdvertFaultMatrix& f) { f.click("Pause"); },
     [](AdvertFaultMatrix& f) { f.manager().RequestInterstitial(); },
     [](AdvertFaultMatrix& f, bool) {
       EXPECT_EQ(f.scene(), "Desert");
       EXPECT_TRUE(f.active("LevelPausePanel"));
     }},
    {"FreeCoins", "Menu", [](AdvertFaultMatrix& f) { f.prefs().setInt(keys::kTotalCoins, 30); },
     [](AdvertFaultMatrix& f) { f.click("GetFreeCoins"); },
     [](AdvertFaultMatrix& f) { f.manager().RequestRewardedVideo(); },
     [](AdvertFaultMatrix& f, bool watched) {
       EXPECT_EQ(f.scene(), "Menu");
       EXPECT_EQ(f.prefs().getInt(keys::kTotalCoins), watched ? 230 : 30);
     }},
    {"SkipStage", "Desert",
     [](AdvertFaultMatrix&) { GameManager::instance->FailLevelAfterAdShowFun(); },
     [](AdvertFaultMatrix& f) { f.click("SkipLevel"); },
     [](AdvertFaultMatrix& f) { f.manager().RequestRewardedVideo(); },
     [](AdvertFaultMatrix& f, bool watched) {
       EXPECT_EQ(f.scene(), "Desert");
       EXPECT_EQ(f.prefs().getInt(keys::kMyStage), watched ? 1 : 0);
       EXPECT_NE(f.active("LevelFailedPanel"), watched);
     }},
    {"ExtraTime", "City",
     [](AdvertFaultMatrix&) { GameManager::instance->FailTimeAfterAdsShowFun(); },
     [](AdvertFaultMatrix& f) { f.click("ExtraTime"); },
     [](AdvertFaultMatrix& f) { f.manager().RequestRewardedVideo(); },
     [](AdvertFaultMatrix& f, bool watched) {
       EXPECT_EQ(f.scene(), "City");
       EXPECT_NE(f.active("LevelFailedPanel"), watched);
       EXPECT_TRUE(!watched || f.active("HUDPanel")) << "a watched video lets the ride go on";
     }},
    {"ModeUnlock", "LevelModes", [](AdvertFaultMatrix&) {},
     [](AdvertFaultMatrix& f) { f.click("ModeLock1"); },
     [](AdvertFaultMatrix& f) { f.manager().RequestRewardedVideo(); },
     [](AdvertFaultMatrix& f, bool watched) {
       EXPECT_EQ(f.scene(), "LevelModes");
       EXPECT_EQ(f.prefs().getInt(keys::lockedMode(1)), watched ? keys::kUnlocked : 0);
     }},
    // The second request is a second locked tile: the stage tapped last opens.
    {"StageUnlock", "LevelModes",
     [](AdvertFaultMatrix& f) {
       f.click("Mode0");
       f.click("Level0");
     },
     [](AdvertFaultMatrix& f) { f.click("StageLock2"); },
     [](AdvertFaultMatrix& f) { f.click("StageLock3"); },
     [](AdvertFaultMatrix& f, bool watched) {
       EXPECT_EQ(f.scene(), "LevelModes");
       const bool overlapped = std::get<2>(f.GetParam());
       EXPECT_EQ(f.prefs().getInt("lockedStageIsland2"),
                 watched && !overlapped ? keys::kUnlocked : 0);
       EXPECT_EQ(f.prefs().getInt("lockedStageIsland3"),
                 watched && overlapped ? keys::kUnlocked : 0);
     }},
};

TEST_P(AdvertFaultMatrix, NeverTrapsAndPaysOnlyForAWatchedVideo) {
  const auto [which, mode, overlapping, online] = GetParam();
  const Requester& r = kRequesters[which];
  os_.settings().setFromText("ads.local.selfClosing", "true");
  prefs().setInt(keys::kMyLevel, std::string(r.scene) == "City" ? 1 : 2);
  prefs().setInt(keys::kMyStage, 0);
  prefs().setInt(keys::kMyMode, std::string(r.name) == "ExtraTime" ? 1 : 0);
  setInternet(true);
  load("Menu");  // the advert manager starts here, as after the splash
  simulate(0.5);
  static_cast<ads::LocalAdNetwork&>(AdsPlatform::of(engine()).network()).setMode(mode);
  setInternet(online);
  load(r.scene);
  r.setUp(*this);
  log_.clearHistory();

  r.request(*this);
  if (overlapping) {
    simulate(0.4);  // before the first advert has loaded
    r.again(*this);
  }
  // Until nothing covers the screen any more (a card counts down and closes by itself here).
  double waited = 0;
  while ((waited < 3 || covered()) && waited < 30) {
    simulate(0.25);
    waited += 0.25;
  }
  step(2);
  EXPECT_FALSE(covered()) << "left under a card or panel after " << waited << " s";
  EXPECT_EQ(world().find("HouseAdCard"), nullptr);
  const bool watched = online && mode == HouseAdMode::kFill;
  const bool rewarded =
      std::string(r.name) != "AppOpenAtSplash" && std::string(r.name) != "PauseInterstitial";
  EXPECT_EQ(rewardsLogged(), watched && rewarded ? 1 : 0);
  r.check(*this, watched);
}

std::string caseName(const ::testing::TestParamInfo<AdvertFaultMatrix::ParamType>& info) {
  const auto [which, mode, overlapping, online] = info.param;
  std::string m = ads::toString(mode);
  std::string camel;
  bool upper = true;
  for (char c : m) {
    if (c == '-') {
      upper = true;
      continue;
    }
    camel += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return std::string(kRequesters[which].name) + "_" + camel +
         (overlapping ? "_TwoRequests" : "_OneRequest") + (online ? "_Online" : "_Offline");
}

INSTANTIATE_TEST_SUITE_P(
    Adverts, AdvertFaultMatrix,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kRequesters))),
                       ::testing::ValuesIn(kModes), ::testing::Bool(), ::testing::Bool()),
    caseName);

// On the fail panel: skip, then the home key during the break and during the
// video. The covers keep the key off the panel; the video pays and skips.
class AdvertCoverTest : public FrontEndFixture {};

TEST_F(AdvertCoverTest, KeysUnderTheBreakAndTheCardReachNothing) {
  os_.settings().setFromText("ads.local.selfClosing", "true");
  prefs().setInt(keys::kMyLevel, 2);
  prefs().setInt(keys::kMyStage, 0);
  setInternet(true);
  load("Menu");
  simulate(0.5);
  load("Desert");
  GameManager::instance->FailLevelAfterAdShowFun();
  click("SkipLevel");
  for (double wait : {1.2, 1.5}) {  // the break is up, then the card
    simulate(wait);
    ASSERT_TRUE(world().find("AdBreak") || world().find("HouseAdCard"));
    key("h");
    key("gamepad back");
    step();
    EXPECT_EQ(scene(), "Desert");
  }
  simulate(12);
  EXPECT_EQ(scene(), "Desert");
  EXPECT_EQ(prefs().getInt(keys::kMyStage), 1) << "the watched video skipped the stage";
}

}  // namespace
}  // namespace rr::test
