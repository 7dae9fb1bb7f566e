#pragma once
// The advert SDK as the game uses it. One network serves the whole run; the
// game reaches it through AdsPlatform::of(engine).network(). Every callback
// and event is raised on the main thread, never inside the call that caused
// it: a load's callback arrives in a later frame (the scripted backend raises
// it when a test says so).

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdFormats.h"
#include "platform/ads/AdTypes.h"

namespace rr::ads {

// A load's outcome: the advert, or an error, or (a fault of some networks) neither.
template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, const AdError* error)>;

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // `status` is null when the network could not report one.
  virtual void initialize(std::function<void(const InitializationStatus* status)> onComplete) = 0;
  virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
  // Whether the application pauses while a full-screen advert is up (phones
  // that suspend the game's loop honour it; desktop records it).
  virtual void setPauseAppWhileFullScreen(bool pause) = 0;
  virtual void setRaiseEventsOnMainThread(bool mainThread) = 0;

  virtual std::shared_ptr<BannerView> createBannerView(const std::string& unitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual void loadInterstitial(const std::string& unitId, const AdRequest& request,
                                LoadCallback<InterstitialAd> onLoaded) = 0;
  virtual void loadRewarded(const std::string& unitId, const AdRequest& request,
                            LoadCallback<RewardedAd> onLoaded) = 0;
  virtual void loadAppOpen(const std::string& unitId, ScreenOrientation orientation,
                           const AdRequest& request, LoadCallback<AppOpenAd> onLoaded) = 0;

  // Called once per frame by AdsPlatform (after the delayed calls), with game time in seconds.
  virtual void update(double /*now*/) {}
};

}  // namespace rr::ads
