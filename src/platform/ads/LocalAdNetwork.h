#pragma once
// The house-advert network: the default network on desktop. It serves cards
// for our own games and riding tips, drawn by the game's UI over everything
// else: banners at their screen positions, full-screen adverts as a card with
// a countdown and a close button. Loads take a short time of game time.
//
// Its behaviour is chosen by the "ads.local.mode" setting and, from then on,
// by setMode() (the driver's `ads MODE`); a mode applies to the loads and
// shows requested after it is set:
//   fill         every load fills; a rewarded video pays once watched to the end
//   no-fill      loads fail with "No fill."
//   load-error   loads fail with a network error
//   null-load    full-screen loads report neither an advert nor an error
//                (banners fill, with no response information)
//   not-ready    full-screen adverts load but can never be shown
//   open-error   full-screen adverts load but fail to open
//   close-early  full-screen adverts close before their countdown ends (unpaid)
//   expired      full-screen adverts load already expired: they cannot be shown
//
// Who closes a full-screen advert: the player, in a visible window (the
// interstitial's close button works once its countdown has ended, the rewarded
// video's at any time, unpaid before the end). Without a visible window (a
// headless run) the advert closes by itself when its countdown ends. The
// "ads.local.selfClosing" setting (true/false) decides instead when present.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ads/AdNetwork.h"

namespace rr {
class Engine;
}

namespace rr::ads {

enum class HouseAdMode { kFill, kNoFill, kLoadError, kNullLoad, kNotReady, kOpenError, kCloseEarly, kExpired };
std::optional<HouseAdMode> parseHouseAdMode(std::string_view text);
const char* toString(HouseAdMode mode);

class HouseFullScreenAd;

class LocalAdNetwork final : public AdNetwork {
 public:
  // Seconds of game time.
  static constexpr double kInitializeTime = 0.3;
  static constexpr double kBannerLoadTime = 0.6;
  static constexpr double kFullScreenLoadTime = 0.9;
  static constexpr double kBannerRefresh = 45.0;
  static constexpr double kInterstitialCountdown = 5.0;
  static constexpr double kRewardedCountdown = 10.0;
  static constexpr double kAppOpenCountdown = 3.0;

  explicit LocalAdNetwork(Engine& engine);
  ~LocalAdNetwork() override;

  void setMode(HouseAdMode mode) { mode_ = mode; }
  HouseAdMode mode() const { return mode_; }
  bool closesByItself() const;

  void initialize(std::function<void(const InitializationStatus*)> onComplete) override;
  void setRequestConfiguration(const RequestConfiguration& c) override { configuration_ = c; }
  void setPauseAppWhileFullScreen(bool pause) override { pauseWhileFullScreen_ = pause; }
  void setRaiseEventsOnMainThread(bool) override {}  // always the main thread here

  std::shared_ptr<BannerView> createBannerView(const std::string& unitId, AdSize size,
                                               AdPosition position) override;
  void loadInterstitial(const std::string& unitId, const AdRequest& request,
                        LoadCallback<InterstitialAd> onLoaded) override;
  void loadRewarded(const std::string& unitId, const AdRequest& request,
                    LoadCallback<RewardedAd> onLoaded) override;
  void loadAppOpen(const std::string& unitId, ScreenOrientation orientation,
                   const AdRequest& request, LoadCallback<AppOpenAd> onLoaded) override;

  void update(double now) override;

  // For the adverts: run `fire` on the main thread `seconds` from now (0: at the next update).
  void after(double seconds, std::function<void()> fire);
  double now() const { return now_; }
  Engine& engine() const { return engine_; }
  // The next creative in rotation (so consecutive adverts differ).
  int nextCreative() { return creative_++; }
  std::string nextResponseId();
  // Full-screen adverts on screen tick their countdown every update.
  void track(std::weak_ptr<HouseFullScreenAd> shown) { shown_.push_back(std::move(shown)); }

 private:
  template <class Ad, class Impl>
  void loadFullScreen(LoadCallback<Ad> onLoaded);

  struct Pending {
    double due;
    std::function<void()> fire;
  };
  Engine& engine_;
  HouseAdMode mode_;
  RequestConfiguration configuration_;
  bool pauseWhileFullScreen_ = false;
  double now_ = 0;
  std::vector<Pending> pending_;
  std::vector<std::weak_ptr<HouseFullScreenAd>> shown_;
  int creative_ = 0;
  int responses_ = 0;
};

}  // namespace rr::ads
