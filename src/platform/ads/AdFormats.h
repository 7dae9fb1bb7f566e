#pragma once
// The advert objects a network hands out: banner views and the three
// full-screen kinds. Events are plain callbacks, one handler each, raised on
// the main thread between the frame's phases (never from inside a call made
// by the handler's owner, so a handler may destroy or replace the advert).
// A destroyed advert raises nothing more.

#include <functional>
#include <optional>

#include "platform/ads/AdTypes.h"

namespace rr::ads {

struct FullScreenContentEvents {
  std::function<void(const AdValue&)> onAdPaid;
  std::function<void()> onAdImpressionRecorded;
  std::function<void()> onAdClicked;
  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;
  std::function<void(const AdError&)> onAdFullScreenContentFailed;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  // A loaded banner is on screen until hidden; show and hide only toggle that.
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;
  virtual std::optional<ResponseInfo> responseInfo() const = 0;

  std::function<void()> onBannerAdLoaded;
  std::function<void(const AdError&)> onBannerAdLoadFailed;
  std::function<void(const AdValue&)> onAdPaid;
  std::function<void()> onAdImpressionRecorded;
  std::function<void()> onAdClicked;
  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;
};

class FullScreenAd : public FullScreenContentEvents {
 public:
  virtual ~FullScreenAd() = default;
  // False once shown, destroyed or expired, or while the creative is not ready.
  virtual bool canShowAd() const = 0;
  virtual void destroy() = 0;
  virtual std::optional<ResponseInfo> responseInfo() const = 0;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // `onUserEarnedReward` runs while the video is up, once it has been watched to the end.
  virtual void show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

}  // namespace rr::ads
