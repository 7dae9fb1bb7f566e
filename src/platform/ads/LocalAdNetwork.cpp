/*
 * Serves the game's own adverts through the advert network interface, with timed callbacks in
 * place of a server. Everything passes through one queue: after() stores a callback with its due
 * time, and update() moves the clock, fires what is due and then ticks the full-screen adverts on
 * screen. Clicks, impressions, rewards and full-screen events are queued with no delay, so they
 * reach the game from update() and not from inside a call. The mode taken from the settings picks
 * how loads and shows turn out. Queued callbacks hold adverts weakly, but adverts hold the network
 * by plain reference, so it has to outlive their use.
 */
#include "platform/ads/LocalAdNetwork.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/ads/HouseAdViews.h"
#include "platform/core/Engine.h"
#include "platform/os/OsServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace rr::ads {
namespace {

constexpr const char* kSource = "RampRiderHouseAdverts";

struct ModeName {
  HouseAdMode mode;
  const char* name;
};
// Parsing and printing both read this table, so a new mode needs one row here to work in both
// directions.
constexpr ModeName kModes[] = {
    {HouseAdMode::kFill, "fill"},           {HouseAdMode::kNoFill, "no-fill"},
    {HouseAdMode::kLoadError, "load-error"}, {HouseAdMode::kNullLoad, "null-load"},
    {HouseAdMode::kNotReady, "not-ready"},   {HouseAdMode::kOpenError, "open-error"},
    {HouseAdMode::kCloseEarly, "close-early"}, {HouseAdMode::kExpired, "expired"},
};

AdError noFill() { return {3, "house", "No fill."}; }
AdError networkError() { return {2, "house", "Network error: the advert server did not answer."}; }
AdError openError() { return {1, "house", "The advert could not open full screen content."}; }
AdError notShowable() { return {4, "house", "The advert is not ready to be shown."}; }

// These two modes end a load with an error. The null-load mode is left out because banners and
// full-screen adverts treat it differently.
bool failsToLoad(HouseAdMode m) { return m == HouseAdMode::kNoFill || m == HouseAdMode::kLoadError; }

// Can be called again after the tree has gone: the reference is cleared the first time, and a null
// one is only reset.
void destroyTree(Ref<GameObject>& root) {
  if (GameObject* o = root.get()) o->world().destroy(*o);
  root.reset();
}

// A run without a current GL window counts as not visible.
bool visibleWindow() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) &&
         !(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN);
}

}  // namespace

// The match is exact and case-sensitive, so "Fill" gives no value and the caller picks the
// fallback.
std::optional<HouseAdMode> parseHouseAdMode(std::string_view text) {
  for (const ModeName& m : kModes)
    if (text == m.name) return m.mode;
  return std::nullopt;
}

const char* toString(HouseAdMode mode) {
  for (const ModeName& m : kModes)
    if (m.mode == mode) return m.name;
  return "fill";
}

// ---------------------------------------------------------------------------
// Banners

class HouseBanner final : public BannerView, public std::enable_shared_from_this<HouseBanner> {
 public:
  HouseBanner(LocalAdNetwork& network, AdSize size, AdPosition position)
      : network_(network), size_(size), position_(position) {}
  // The tree's root survives scene loads, so a dropped banner has to take it down itself.
  ~HouseBanner() override { destroyTree(view_.root); }

  void loadAd(const AdRequest&) override {
    if (destroyed_) return;
    // A new number makes older deliveries and refresh timers void: after two quick calls, the
    // first delivery carries 1, finds 2 and returns. The mode is taken now as well, so a load ends
    // by the mode in force when it was requested.
    const int generation = ++generation_;
    const HouseAdMode mode = network_.mode();
    std::weak_ptr<HouseBanner> self = weak_from_this();
    network_.after(LocalAdNetwork::kBannerLoadTime, [self, generation, mode] {
      // The lock also keeps the banner alive through deliver(), even if a handler called there
      // drops the game's last pointer.
      if (auto b = self.lock()) b->deliver(generation, mode);
    });
  }
  // This may come before anything has loaded: the wish is kept in hidden_ and applied once
  // deliver() has built a tree.
  void show() override {
    hidden_ = false;
    applyVisibility();
  }
  void hide() override {
    hidden_ = true;
    applyVisibility();
  }
  void destroy() override {
    destroyed_ = true;
    destroyTree(view_.root);
  }
  std::optional<ResponseInfo> responseInfo() const override { return response_; }

 private:
  // Runs from the network's update. A success replaces the old tree and its response, while a
  // failure leaves the previous creative on screen. Both end by queuing the next refresh.
  void deliver(int generation, HouseAdMode mode) {
    if (destroyed_ || generation != generation_) return;
    if (failsToLoad(mode)) {
      if (onBannerAdLoadFailed) onBannerAdLoadFailed(mode == HouseAdMode::kNoFill ? noFill() : networkError());
    } else {
      destroyTree(view_.root);
      const HouseCreative& creative = houseCreative(network_.nextCreative());
      view_ = buildHouseBanner(network_.engine().world(), size_, position_, creative);
      std::weak_ptr<HouseBanner> self = weak_from_this();
      // Capturing the creative by reference works because it lives in the constant table. The
      // banner is held weakly, so its own button does not keep it alive.
      view_.button->onClick.addListener([self, &creative](const Argument&) {
        if (auto b = self.lock()) openCreativeAddress(b->network_.engine(), creative);
        // The click is queued and not raised here, so a handler that destroys the banner does not
        // remove the button in the middle of its own press.
        if (auto b = self.lock()) b->network_.after(0, [self] {
          if (auto again = self.lock(); again && !again->destroyed_ && again->onAdClicked)
            again->onAdClicked();
        });
      });
      // For a banner, null-load means it loads and shows normally but has no response information.
      if (mode == HouseAdMode::kNullLoad) response_.reset();
      else response_ = ResponseInfo{network_.nextResponseId(), kSource};
      impressionCounted_ = false;
      applyVisibility();
      if (onBannerAdLoaded) onBannerAdLoaded();
      // The handler may have hidden it; only a banner left on screen makes an impression.
      countImpression();
    }
    // Banners refresh themselves, as the phones' do.
    network_.after(LocalAdNetwork::kBannerRefresh, [self = weak_from_this(), generation] {
      if (auto b = self.lock(); b && !b->destroyed_ && generation == b->generation_) b->loadAd({});
    });
  }
  void applyVisibility() {
    if (GameObject* root = view_.root.get()) root->setActive(!hidden_);
    if (!hidden_) countImpression();
  }
  void countImpression() {
    // Counts once per delivered creative: hiding and showing the same one adds nothing, while a
    // refresh clears the flag and counts again. A banner shown before its first load has no tree
    // and is not counted yet.
    if (impressionCounted_ || hidden_ || !view_.root) return;
    impressionCounted_ = true;
    network_.after(0, [self = weak_from_this()] {
      if (auto b = self.lock(); b && !b->destroyed_ && b->onAdImpressionRecorded) b->onAdImpressionRecorded();
    });
  }

  LocalAdNetwork& network_;
  AdSize size_;
  AdPosition position_;
  HouseBannerObjects view_;
  std::optional<ResponseInfo> response_;
  bool hidden_ = false;
  bool destroyed_ = false;
  bool impressionCounted_ = false;
  int generation_ = 0;
};

// ---------------------------------------------------------------------------
// Full-screen adverts

class HouseFullScreenAd {
 public:
  virtual ~HouseFullScreenAd() = default;
  // While on screen: the countdown, the reward and closing by itself.
  virtual void tick(double now) = 0;
};

// One class serves all three kinds: Base is the interface the game holds, HouseFullScreenAd the
// one the network ticks. The state moves from loaded to showing to gone and never back, so an
// advert can be shown at most once.
template <class Base>
class HouseAd final : public Base,
                      public HouseFullScreenAd,
                      public std::enable_shared_from_this<HouseAd<Base>> {
 public:
  HouseAd(LocalAdNetwork& network, HouseCardKind kind, HouseAdMode mode, double countdown)
      : network_(network), kind_(kind), mode_(mode), countdown_(countdown),
        response_{network.nextResponseId(), kSource}, creative_(network.nextCreative()) {}
  ~HouseAd() override { destroyTree(card_.root); }

  bool canShowAd() const override {
    // Not-ready and expired adverts load normally and are refused here. In open-error mode the
    // answer is still true, and the failure comes from open().
    return state_ == State::kLoaded && mode_ != HouseAdMode::kNotReady && mode_ != HouseAdMode::kExpired;
  }
  void destroy() override {
    state_ = State::kGone;
    destroyedByOwner_ = true;
    destroyTree(card_.root);
  }
  std::optional<ResponseInfo> responseInfo() const override { return response_; }

  // Both forms exist for each Base, and the one matching its show() overrides it. That is why
  // neither is marked override.
  void show() { open({}); }
  void show(std::function<void(const Reward&)> onReward) { open(std::move(onReward)); }

  void tick(double now) override {
    if (state_ != State::kShowing) return;
    const double left = end_ - now;
    const bool finished = left <= 1e-9;
    // The card may stay up after the countdown, and tick() keeps running, so the flag limits the
    // reward to one. It is queued before close() can queue the closed event, and update() keeps
    // that order.
    if (kind_ == HouseCardKind::kRewarded && finished && !rewarded_) {
      rewarded_ = true;
      raise([](HouseAd& ad) {
        if (ad.onReward_) ad.onReward_(Reward{10, "coins"});
      });
    }
    refreshLabels(left);
    // Close-early mode ends the advert halfway: a countdown of 10 seconds would close with 5 left,
    // before a reward is due.
    const bool early = mode_ == HouseAdMode::kCloseEarly && now >= end_ - countdown_ * 0.5;
    if (early || (finished && network_.closesByItself())) close();
  }

 private:
  enum class State { kLoaded, kShowing, kGone };

  void open(std::function<void(const Reward&)> onReward) {
    if (!canShowAd() || mode_ == HouseAdMode::kOpenError) {
      // Worked out before the state changes, because canShowAd() depends on it.
      const AdError error = canShowAd() ? openError() : notShowable();
      // A card already on screen stays as it is: it still counts down and closes.
      if (state_ == State::kLoaded) state_ = State::kGone;
      raise([error](HouseAd& ad) {
        if (ad.onAdFullScreenContentFailed) ad.onAdFullScreenContentFailed(error);
      });
      return;
    }
    state_ = State::kShowing;
    onReward_ = std::move(onReward);
    end_ = network_.now() + countdown_;
    card_ = buildHouseCard(network_.engine().world(), kind_, houseCreative(creative_));
    std::weak_ptr<HouseAd> self = this->weak_from_this();
    // A strong pointer here would let the card's button keep the advert alive, and the destructor
    // that removes the card would not run.
    card_.close->onClick.addListener([self](const Argument&) {
      if (auto ad = self.lock()) ad->closePressed();
    });
    card_.action->onClick.addListener([self](const Argument&) {
      if (auto ad = self.lock()) openCreativeAddress(ad->network_.engine(), houseCreative(ad->creative_));
      if (auto ad = self.lock()) ad->raise([](HouseAd& a) {
        if (a.onAdClicked) a.onAdClicked();
      });
    });
    refreshLabels(countdown_);
    // From now on update() ticks this advert. The network keeps only a weak pointer, so the game
    // must hold the advert while it is up, or the card disappears with it.
    network_.track(self);
    raise([](HouseAd& ad) {
      if (ad.onAdFullScreenContentOpened) ad.onAdFullScreenContentOpened();
    });
    raise([](HouseAd& ad) {
      if (ad.onAdImpressionRecorded) ad.onAdImpressionRecorded();
    });
  }

  void closePressed() {
    if (state_ != State::kShowing) return;
    // An interstitial can be closed once its countdown is over; a video at any time.
    if (kind_ == HouseCardKind::kInterstitial && network_.now() < end_) return;
    close();
  }

  void close() {
    // Leaving kShowing stops tick(), so a video closed before its end gives no reward. The advert
    // object stays, ready to raise the queued closed event.
    state_ = State::kGone;
    destroyTree(card_.root);
    raise([](HouseAd& ad) {
      if (ad.onAdFullScreenContentClosed) ad.onAdFullScreenContentClosed();
    });
  }

  void refreshLabels(double left) {
    // Rounds up, so 4.2 seconds left shows as 5 and zero appears only when the time is over. The
    // small tolerance keeps a rounding error just above 3 from showing as 4.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0, left) - 1e-9));
    const bool finished = seconds == 0;
    std::string count, closeText = "\u00D7";
    switch (kind_) {
      case HouseCardKind::kInterstitial:
        count = finished ? "Thanks for watching" : "Ad closes in " + std::to_string(seconds);
        if (!finished) closeText = std::to_string(seconds);
        break;
      case HouseCardKind::kRewarded:
        count = finished ? "Reward earned!" : "Reward in " + std::to_string(seconds) + " s";
        break;
      case HouseCardKind::kAppOpen:
        count = finished ? "Continue to the game" : "Game starts in " + std::to_string(seconds);
        break;
    }
    if (Text* t = card_.countdown.get()) t->setText(count);
    if (Text* t = card_.closeLabel.get()) t->setText(closeText);
    // Only an interstitial keeps its close button locked until the countdown ends.
    if (Button* b = card_.close.get())
      b->setInteractable(finished || kind_ != HouseCardKind::kInterstitial);
  }

  // Events go out at the network's next update, and never from a destroyed advert.
  void raise(std::function<void(HouseAd&)> event) {
    std::weak_ptr<HouseAd> self = this->weak_from_this();
    network_.after(0, [self, event = std::move(event)] {
      if (auto ad = self.lock(); ad && !ad->destroyed()) event(*ad);
    });
  }
  // Not the same as kGone: an advert that closed or failed is gone too, but still has to deliver
  // its event. Only destroy() silences it.
  bool destroyed() const { return destroyedByOwner_; }

  LocalAdNetwork& network_;
  HouseCardKind kind_;
  HouseAdMode mode_;
  double countdown_;
  ResponseInfo response_;
  int creative_;
  State state_ = State::kLoaded;
  bool destroyedByOwner_ = false;
  bool rewarded_ = false;
  double end_ = 0;
  std::function<void(const Reward&)> onReward_;
  HouseCardObjects card_;
};

// ---------------------------------------------------------------------------
// The network

LocalAdNetwork::LocalAdNetwork(Engine& engine)
    : engine_(engine),
      mode_(parseHouseAdMode(engine.os().settings().getString("ads.local.mode", "fill"))
                .value_or(HouseAdMode::kFill)) {}

LocalAdNetwork::~LocalAdNetwork() = default;

bool LocalAdNetwork::closesByItself() const {
  const Settings& s = engine_.os().settings();
  // An explicit setting wins. Without one, adverts close themselves when no window is visible,
  // where nobody could press the close button.
  if (s.has("ads.local.selfClosing")) return s.getBool("ads.local.selfClosing", true);
  return !visibleWindow();
}

// The delay counts from the last update's time. With zero seconds the callback fires at the next
// update, even when it is queued from inside one.
void LocalAdNetwork::after(double seconds, std::function<void()> fire) {
  pending_.push_back({now_ + seconds, std::move(fire)});
}

std::string LocalAdNetwork::nextResponseId() { return "house-" + std::to_string(++responses_); }

void LocalAdNetwork::update(double now) {
  now_ = now;
  // What was due before this update; anything these raise waits for the next one.
  std::vector<Pending> due;
  // Moves the due entries to the end, with both groups in the order they were queued. They are
  // taken out before firing because a callback may call after(), which changes pending_.
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [now](const Pending& p) { return p.due > now + 1e-9; });
  std::move(split, pending_.end(), std::back_inserter(due));
  pending_.erase(split, pending_.end());
  // Earlier times go first and equal ones keep their order, so an advert's opened event comes
  // before its impression.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
  for (Pending& p : due) p.fire();
  // Ticking follows the callbacks, so an advert shown by one of them gets its first tick in this
  // same update.
  for (size_t i = 0; i < shown_.size(); ++i)
    if (auto ad = shown_[i].lock()) ad->tick(now);
  // A closed advert that the game still holds stays listed, but its tick returns at once.
  std::erase_if(shown_, [](const std::weak_ptr<HouseFullScreenAd>& w) { return w.expired(); });
}

void LocalAdNetwork::initialize(std::function<void(const InitializationStatus*)> onComplete) {
  after(kInitializeTime, [onComplete = std::move(onComplete)] {
    // The status lives only for the length of the call, so the receiver must copy what it wants to
    // keep.
    InitializationStatus status;
    status.adapters = std::map<std::string, AdapterStatus>{
        {kSource, {AdapterState::kReady, "Our own games and riding tips."}}};
    if (onComplete) onComplete(&status);
  });
}

std::shared_ptr<BannerView> LocalAdNetwork::createBannerView(const std::string&, AdSize size,
                                                             AdPosition position) {
  // Shared ownership is required: without it weak_from_this() would give an empty pointer and no
  // load would be delivered. Nothing loads until loadAd() is called.
  return std::make_shared<HouseBanner>(*this, size, position);
}

template <class Ad, class Impl>
void LocalAdNetwork::loadFullScreen(LoadCallback<Ad> onLoaded) {
  // The mode is fixed at the request, but the advert is built at delivery.
  const HouseAdMode mode = mode_;
  after(kFullScreenLoadTime, [this, mode, onLoaded = std::move(onLoaded)] {
    if (!onLoaded) return;
    if (failsToLoad(mode)) {
      // The error is a local, so the pointer handed over is valid only during the callback.
      const AdError error = mode == HouseAdMode::kNoFill ? noFill() : networkError();
      onLoaded(nullptr, &error);
    } else if (mode == HouseAdMode::kNullLoad) {
      onLoaded(nullptr, nullptr);
    } else {
      // The response id and the creative are drawn here, so a failed load does not advance the
      // rotation.
      onLoaded(Impl::make(*this, mode), nullptr);
    }
  });
}

namespace {
// The makers tie each advert interface to its card kind and countdown, which loadFullScreen cannot
// work out from the type alone.
struct InterstitialMaker {
  static std::shared_ptr<InterstitialAd> make(LocalAdNetwork& n, HouseAdMode m) {
    return std::make_shared<HouseAd<InterstitialAd>>(n, HouseCardKind::kInterstitial, m,
                                                     LocalAdNetwork::kInterstitialCountdown);
  }
};
struct RewardedMaker {
  static std::shared_ptr<RewardedAd> make(LocalAdNetwork& n, HouseAdMode m) {
    return std::make_shared<HouseAd<RewardedAd>>(n, HouseCardKind::kRewarded, m,
                                                 LocalAdNetwork::kRewardedCountdown);
  }
};
struct AppOpenMaker {
  static std::shared_ptr<AppOpenAd> make(LocalAdNetwork& n, HouseAdMode m) {
    return std::make_shared<HouseAd<AppOpenAd>>(n, HouseCardKind::kAppOpen, m,
                                                LocalAdNetwork::kAppOpenCountdown);
  }
};
}  // namespace

void LocalAdNetwork::loadInterstitial(const std::string&, const AdRequest&,
                                      LoadCallback<InterstitialAd> onLoaded) {
  loadFullScreen<InterstitialAd, InterstitialMaker>(std::move(onLoaded));
}
void LocalAdNetwork::loadRewarded(const std::string&, const AdRequest&,
                                  LoadCallback<RewardedAd> onLoaded) {
  loadFullScreen<RewardedAd, RewardedMaker>(std::move(onLoaded));
}
// The orientation is ignored along with the unit id and the request: the same card is built
// whatever they hold.
void LocalAdNetwork::loadAppOpen(const std::string&, ScreenOrientation, const AdRequest&,
                                 LoadCallback<AppOpenAd> onLoaded) {
  loadFullScreen<AppOpenAd, AppOpenMaker>(std::move(onLoaded));
}

}  // namespace rr::ads
