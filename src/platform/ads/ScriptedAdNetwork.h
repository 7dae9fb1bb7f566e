#pragma once
// A network that does only what it is told: for tests. It records every call
// the game makes and holds loads until the test completes them; the test then
// raises any event of any advert, in any order. Everything raised goes to the
// game at once, from the test's call (the test stands for the main thread
// between two frames).
//
//   auto& net = AdsPlatform::install(engine, std::make_unique<ScriptedAdNetwork>());
//   manager.RequestInterstitial();
//   auto ad = net.fill<InterstitialAd>();   // the load callback runs now
//   ad->close();                            // full-screen content closed

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ads/AdNetwork.h"

namespace rr::ads {

template <class Base>
class ScriptedAd final : public Base {
 public:
  bool showable = true;  // what canShowAd answers while not destroyed
  int shows = 0;
  bool destroyed = false;
  std::optional<ResponseInfo> response = ResponseInfo{"scripted-1", "ScriptedNetwork"};

  bool canShowAd() const override { return showable && !destroyed; }
  void destroy() override { destroyed = true; }
  std::optional<ResponseInfo> responseInfo() const override { return response; }
  void show() { ++shows; }
  void show(std::function<void(const Reward&)> onReward) {
    ++shows;
    onReward_ = std::move(onReward);
  }

  // Events, as the network would raise them.
  void opened() { call(this->onAdFullScreenContentOpened); }
  void impression() { call(this->onAdImpressionRecorded); }
  void click() { call(this->onAdClicked); }
  void close() { call(this->onAdFullScreenContentClosed); }
  void failToOpen(const AdError& e) {
    if (this->onAdFullScreenContentFailed) this->onAdFullScreenContentFailed(e);
  }
  void paid(const AdValue& v) {
    if (this->onAdPaid) this->onAdPaid(v);
  }
  // The rewarded video's reward-earned callback given to the last show.
  void earn(const Reward& r) {
    if (onReward_) onReward_(r);
  }

 private:
  static void call(const std::function<void()>& f) {
    if (f) f();
  }
  std::function<void(const Reward&)> onReward_;
};

class ScriptedBanner final : public BannerView {
 public:
  ScriptedBanner(std::string unit, AdSize size, AdPosition position)
      : unitId(std::move(unit)), size(size), position(position) {}
  std::string unitId;
  AdSize size;
  AdPosition position;
  bool visible = true;  // a new banner shows what it loads until hidden
  bool destroyed = false;
  int loads = 0;
  std::optional<ResponseInfo> response;

  void loadAd(const AdRequest&) override { ++loads; }
  void show() override { visible = true; }
  void hide() override { visible = false; }
  void destroy() override { destroyed = true; }
  std::optional<ResponseInfo> responseInfo() const override { return response; }

  void loaded(std::optional<ResponseInfo> r = ResponseInfo{"scripted-banner", "ScriptedNetwork"}) {
    response = std::move(r);
    if (onBannerAdLoaded) onBannerAdLoaded();
  }
  void failToLoad(const AdError& e) {
    if (onBannerAdLoadFailed) onBannerAdLoadFailed(e);
  }
};

class ScriptedAdNetwork final : public AdNetwork {
 public:
  // Every call the game made, in order: "initialize", "configure 2 test devices",
  // "pause while full screen", "events on main thread", "banner UNIT",
  // "interstitial UNIT", "rewarded UNIT", "app open UNIT landscape-left".
  std::vector<std::string> calls;
  RequestConfiguration configuration;
  std::vector<std::shared_ptr<ScriptedBanner>> banners;  // in creation order

  void initialize(std::function<void(const InitializationStatus*)> onComplete) override {
    calls.push_back("initialize");
    initializations_.push_back(std::move(onComplete));
  }
  size_t pendingInitializations() const { return initializations_.size(); }
  // Completes the oldest initialisation; null stands for "no status".
  void completeInitialization(const InitializationStatus* status) {
    if (initializations_.empty()) return;
    auto done = std::move(initializations_.front());
    initializations_.erase(initializations_.begin());
    if (done) done(status);
  }

  void setRequestConfiguration(const RequestConfiguration& c) override {
    configuration = c;
    calls.push_back("configure " + std::to_string(c.testDeviceIds.size()) + " test devices");
  }
  void setPauseAppWhileFullScreen(bool pause) override {
    if (pause) calls.push_back("pause while full screen");
  }
  void setRaiseEventsOnMainThread(bool on) override {
    if (on) calls.push_back("events on main thread");
  }

  std::shared_ptr<BannerView> createBannerView(const std::string& unitId, AdSize size,
                                               AdPosition position) override {
    calls.push_back("banner " + unitId);
    banners.push_back(std::make_shared<ScriptedBanner>(unitId, size, position));
    return banners.back();
  }
  // The live banner view of a size, or nullptr.
  ScriptedBanner* banner(AdSize size) const {
    for (auto it = banners.rbegin(); it != banners.rend(); ++it)
      if ((*it)->size == size && !(*it)->destroyed) return it->get();
    return nullptr;
  }

  void loadInterstitial(const std::string& unitId, const AdRequest&,
                        LoadCallback<InterstitialAd> onLoaded) override {
    calls.push_back("interstitial " + unitId);
    loads<InterstitialAd>().push_back(std::move(onLoaded));
  }
  void loadRewarded(const std::string& unitId, const AdRequest&,
                    LoadCallback<RewardedAd> onLoaded) override {
    calls.push_back("rewarded " + unitId);
    loads<RewardedAd>().push_back(std::move(onLoaded));
  }
  void loadAppOpen(const std::string& unitId, ScreenOrientation orientation, const AdRequest&,
                   LoadCallback<AppOpenAd> onLoaded) override {
    calls.push_back("app open " + unitId +
                    (orientation == ScreenOrientation::kLandscapeLeft ? " landscape-left" : " other"));
    loads<AppOpenAd>().push_back(std::move(onLoaded));
  }

  template <class Ad>
  size_t pendingLoads() {
    return loads<Ad>().size();
  }
  // Completes the oldest load of that kind with a fresh advert and returns it.
  template <class Ad>
  std::shared_ptr<ScriptedAd<Ad>> fill(bool showable = true) {
    auto ad = std::make_shared<ScriptedAd<Ad>>();
    ad->showable = showable;
    complete<Ad>(ad, nullptr);
    return ad;
  }
  template <class Ad>
  void fail(const AdError& error) {
    complete<Ad>(nullptr, &error);
  }
  // Neither an advert nor an error.
  template <class Ad>
  void nullLoad() {
    complete<Ad>(nullptr, nullptr);
  }

 private:
  template <class Ad>
  void complete(std::shared_ptr<Ad> ad, const AdError* error) {
    auto& queue = loads<Ad>();
    if (queue.empty()) return;
    auto done = std::move(queue.front());
    queue.erase(queue.begin());
    if (done) done(std::move(ad), error);
  }
  template <class Ad>
  std::vector<LoadCallback<Ad>>& loads() {
    if constexpr (std::is_same_v<Ad, InterstitialAd>) return interstitials_;
    else if constexpr (std::is_same_v<Ad, RewardedAd>) return rewarded_;
    else return appOpen_;
  }

  std::vector<std::function<void(const InitializationStatus*)>> initializations_;
  std::vector<LoadCallback<InterstitialAd>> interstitials_;
  std::vector<LoadCallback<RewardedAd>> rewarded_;
  std::vector<LoadCallback<AppOpenAd>> appOpen_;
};

}  // namespace rr::ads
