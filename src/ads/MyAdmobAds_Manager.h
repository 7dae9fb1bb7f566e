#pragma once
// The single owner of every advert: configures and initialises the advert
// network, keeps the gameplay banner (bottom) and the large banner (top-right)
// that screens show and hide, and loads and shows the interstitial, the
// rewarded video and the app-open advert. Each full-screen advert ends in the
// dispatch (GiveInterstialAds, GiveReward, GiveOpenAds), which carries the
// game on. Published in `Instance`; survives scene loads; later copies
// destroy themselves.
//
// Every load and show first checks the internet; without it nothing is loaded
// or shown, and the flow goes on as the dispatch says.
//
// Field names are the ones scene content and the other screens use.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdDispatch.h"
#include "platform/ads/AdFormats.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/os/OsServices.h"

namespace rr {

namespace ads {
class AdNetwork;
}

class MyAdmobAds_Manager : public BehaviourOf<MyAdmobAds_Manager> {
 public:
  static void declare(Operations<MyAdmobAds_Manager>& ops);

  static Ref<MyAdmobAds_Manager> Instance;

  // Identifiers, from the settings when the manager is created.
  std::string appID;  // no operation reads it
  std::string bannerID;
  std::string rectangleBannerID;
  std::string interstitialID;
  std::string rewardedVideoID;
  std::string AppOpenADID;

  ads::AdPosition bannerGamePlayPosition = ads::AdPosition::kBottom;
  std::shared_ptr<ads::BannerView> gamePlaybannerView;
  bool GamePlayBannerOnceLoaded = false;
  ads::AdPosition bannerLargePosition = ads::AdPosition::kTopRight;
  std::shared_ptr<ads::BannerView> largebannerView;
  bool LargeBannerOnceLoaded = false;

  std::shared_ptr<ads::InterstitialAd> _interstitialAd;
  std::shared_ptr<ads::RewardedAd> _rewardedAd;
  // How long a loaded app-open advert may still be shown.
  const std::chrono::seconds TIMEOUT = std::chrono::hours(4);
  LocalDateTime _expireTime;
  std::shared_ptr<ads::AppOpenAd> _appOpenAd;

  // Scene content: replaces the five units by the test units (settings) at start.
  bool enableTestMode = false;
  bool isInternet = false;

  // Unset: not started, or the last attempt failed. False: started, or given up
  // for the run (no internet at start). True: completed. Only "set" is ever asked.
  static std::optional<bool> _isInitialized;
  // Registered as test devices: filled from the "ads.testDeviceIds" setting by the first manager.
  static std::vector<std::string> TestDeviceIds;

  // The advert-break panels (scene content) and the live one.
  Template AdBreak;
  Template AdBreakOpenAd;
  Ref<GameObject> AdBreakPanel;

  // What each continuation and reward code does.
  AdDispatch dispatch = AdDispatch::standard();

  // Banners.
  void ShowGamePlayAdmobBanner();
  void HideGamePlayAdmobBanner();
  void ShowLargeAdmobBanner();
  void HideLargeAdmobBanner();
  void DestroyGamePlayBanner();
  void DestroyLargeBanner();
  void CreateGamePlayBannerView();
  void CreateLargeBannerView();

  // Full-screen adverts.
  void RequestInterstitial();
  void ShowInterstitial();
  void DestroyAdInterstitial();
  void RequestRewardedVideo();
  void ShowRewardBasedVideo();
  void RewardBasedDestroyAd();
  void RequestAppOpenAd();
  void ShowAppOpenAd();
  void DestroyAppOpenAd();

  bool IsInternetConnection();
  void IntializationOfMediation();
  void LogResponseInfo();

  // After an advert (the dispatch) and the advert-break panels.
  void GiveInterstialAds();
  void GiveReward();
  void GiveOpenAds();
  void AdBreakEnable();
  void AdBreakDisable();
  void AdBreakOpenAdEnable();
  void AdBreakOpenAdDisable();

  void onCreated() override;
  void onStart() override;
  void onApplicationQuit() override;

 private:
  using BannerField = std::shared_ptr<ads::BannerView> MyAdmobAds_Manager::*;
  using FlagField = bool MyAdmobAds_Manager::*;

  ads::AdNetwork& network();
  bool CheckInitialization();
  void InitializeAds();
  void RequestGamePlayBanner();
  void RequestLargeBanner();
  void ListenToAdEventsGamePlayBanner();
  void ListenToAdEventsLargeAdmobBanner();
  // Targets of the delayed calls by name, 1.2 s after the advert-break panel went up.
  void Intersitiol_admob();
  void Rewarded_admob();
  void AppOpen_admob();
  void RegisterEventHandlersInterstitial(ads::InterstitialAd& ad, uint64_t request);
  void RegisterEventHandlersRewarded(ads::RewardedAd& ad, uint64_t request);
  void RegisterEventHandlersOpenAd(ads::AppOpenAd& ad, uint64_t request);

  void requestBanner(BannerField view, void (MyAdmobAds_Manager::*create)());
  void createBanner(BannerField view, const std::string& unit, ads::AdSize size, ads::AdPosition position);
  void listenToBanner(BannerField view, FlagField onceLoaded);
  void showOrHideBanner(BannerField view, FlagField onceLoaded, bool show);
  void destroyBanner(BannerField view);

  // One full-screen kind: at most one advert is held and at most one is on
  // screen. Requests made while a load is on its way replace it (the older
  // load's advert is destroyed as soon as it arrives); requests made while the
  // advert is in its break or on screen wait for it. Whichever way the advert
  // ends, every request it answered continues once, and a rewarded video
  // watched to the end pays once.
  struct Slot {
    enum class Phase { kIdle, kLoading, kBreak, kShowing };
    Phase phase = Phase::kIdle;
    uint64_t request = 0;  // the newest request; loads of older ones are stale
    int answers = 0;       // requests that go on when this advert ends
    bool paid = false;
    int scene = 0;          // scene loads completed when the request was made
    Ref<GameObject> panel;  // this advert's break panel
    bool busy() const { return phase == Phase::kBreak || phase == Phase::kShowing; }
  };

  // A new request of the slot's kind: false when it waits for the advert
  // already in its break or on screen (nothing to load).
  bool join(Slot& slot, const char* kind);
  // The advert's break begins: the panel goes up, the delayed show is due.
  void beginBreak(Slot& slot, bool openAdPanel, const char* delayedShow);
  // Ends the slot's requests: the panel goes, and `continueOnce` runs for each
  // request answered (nothing for a rewarded video).
  void finish(Slot& slot, void (MyAdmobAds_Manager::*continueOnce)());
  // Whether a load or event of `request` still concerns the slot.
  static bool current(const Slot& slot, uint64_t request) { return slot.request == request; }

  void showInterstitial();
  void showRewarded();
  void showAppOpen();
  bool appOpenShowable();

  uint64_t requests_ = 0;
  Slot interstitial_;
  Slot rewarded_;
  Slot appOpen_;
};

}  // namespace rr
