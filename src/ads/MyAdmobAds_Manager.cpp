/*
 * Runs the banners and the three full-screen advert kinds, and sends the game on once an advert is
 * over. Each full-screen kind has a Slot that moves from idle through loading, break and showing
 * back to idle: a request loads an advert, the load callback opens a short break panel, a delayed
 * operation shows the advert, and its close or failure ends in finish(). finish() runs the
 * continuation once for each request the slot has counted. Network callbacks hold a handle to the
 * manager and, where they change a slot, a request number, so late ones are dropped. Banners share
 * one set of helpers, which take member pointers.
 */
#include "ads/MyAdmobAds_Manager.h"

#include <sstream>
#include <utility>

#include "platform/ads/AdsPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "session/PrefKeys.h"

namespace rr {

// The one manager that stays alive; onCreated sets it, and a later copy compares itself with it
// and leaves.
Ref<MyAdmobAds_Manager> MyAdmobAds_Manager::Instance;
// Three states: empty means no try yet or a reported failure, so a new try may start; false means
// a try has started or the run began offline; true means the check has passed. It is static, so it
// does not belong to one manager object.
std::optional<bool> MyAdmobAds_Manager::_isInitialized;
std::vector<std::string> MyAdmobAds_Manager::TestDeviceIds;

namespace {

// How long the break panel stands before the advert itself is shown.
constexpr float kAdBreakSeconds = 1.2f;

// Local date and time as seconds on a plain calendar (no time zone: both
// sides of every comparison come from the same clock).
int64_t toSeconds(const LocalDateTime& t) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end. For 29 February 2024, y is 2023.
  const int64_t y = t.year - (t.month <= 2 ? 1 : 0);
  // Integer division rounds towards zero, so negative years are shifted first to round down: y =
  // -1 gives era -1 and yoe 399, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t m = t.month;
  // Days since 1 March. The fraction yields the lengths of the months before this one: April is
  // month 1 of this calendar, and (153 + 2) / 5 = 31, the days of March.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 moves the origin so that 1 January 1970
  // is day 0. 29 February 2024 has era 5 and doe 8765, which gives 730485 + 8765 - 719468 = 19782.
  const int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// The inverse of toSeconds. Milliseconds are passed in separately because toSeconds leaves them
// out.
LocalDateTime fromSeconds(int64_t s, int millisecond) {
  int64_t days = s / 86400, rest = s % 86400;
  // Times before day 0 leave a negative remainder: s = -1 becomes day -1 with 86399 seconds, not
  // day 0 with -1.
  if (rest < 0) rest += 86400, --days;
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  // The corrections take out the leap days before dividing by 365, so the last day of a leap year
  // does not spill into the next. For doe 8765 this is (8765 - 6) / 365 = 23, and doy is then 365,
  // the 29 February of the example in toSeconds.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // Back from March-based months to calendar ones: mp 11 is February. January and February then
  // add one to the year below, undoing the shift made in toSeconds.
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  LocalDateTime t;
  t.year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  t.millisecond = millisecond;
  return t;
}

// Strictly earlier: equal times give false. Milliseconds decide only within the same second.
bool before(const LocalDateTime& a, const LocalDateTime& b) {
  const int64_t sa = toSeconds(a), sb = toSeconds(b);
  return sa != sb ? sa < sb : a.millisecond < b.millisecond;
}

// Without response info the log line simply ends after its colon.
std::string text(const std::optional<ads::ResponseInfo>& info) {
  return info ? info->toString() : std::string();
}

// The amount is printed as it stands in valueMicros, without scaling to whole currency units.
std::string paid(const char* what, const ads::AdValue& v) {
  return std::string(what) + " paid " + std::to_string(v.valueMicros) + " " + v.currencyCode + ".";
}

// Stream formatting drops trailing zeros: 10.0 becomes "10", where std::to_string would give
// "10.000000".
std::string number(double amount) {
  std::ostringstream out;
  out << amount;
  return out.str();
}

}  // namespace

// The last three names are also passed as strings to the delayed call in beginBreak, so a rename
// has to be made in both places or the advert after a break is not reached.
void MyAdmobAds_Manager::declare(Operations<MyAdmobAds_Manager>& ops) {
  using M = MyAdmobAds_Manager;
  ops.add("ShowGamePlayAdmobBanner", &M::ShowGamePlayAdmobBanner)
      .add("HideGamePlayAdmobBanner", &M::HideGamePlayAdmobBanner)
      .add("ShowLargeAdmobBanner", &M::ShowLargeAdmobBanner)
      .add("HideLargeAdmobBanner", &M::HideLargeAdmobBanner)
      .add("DestroyGamePlayBanner", &M::DestroyGamePlayBanner)
      .add("DestroyLargeBanner", &M::DestroyLargeBanner)
      .add("CreateGamePlayBannerView", &M::CreateGamePlayBannerView)
      .add("CreateLargeBannerView", &M::CreateLargeBannerView)
      .add("RequestInterstitial", &M::RequestInterstitial)
      .add("ShowInterstitial", &M::ShowInterstitial)
      .add("DestroyAdInterstitial", &M::DestroyAdInterstitial)
      .add("RequestRewardedVideo", &M::RequestRewardedVideo)
      .add("ShowRewardBasedVideo", &M::ShowRewardBasedVideo)
      .add("RewardBasedDestroyAd", &M::RewardBasedDestroyAd)
      .add("RequestAppOpenAd", &M::RequestAppOpenAd)
      .add("ShowAppOpenAd", &M::ShowAppOpenAd)
      .add("DestroyAppOpenAd", &M::DestroyAppOpenAd)
      .add("IntializationOfMediation", &M::IntializationOfMediation)
      .add("LogResponseInfo", &M::LogResponseInfo)
      .add("GiveInterstialAds", &M::GiveInterstialAds)
      .add("GiveReward", &M::GiveReward)
      .add("GiveOpenAds", &M::GiveOpenAds)
      .add("AdBreakEnable", &M::AdBreakEnable)
      .add("AdBreakDisable", &M::AdBreakDisable)
      .add("AdBreakOpenAdEnable", &M::AdBreakOpenAdEnable)
      .add("AdBreakOpenAdDisable", &M::AdBreakOpenAdDisable)
      .add("Intersitiol_admob", &M::Intersitiol_admob)
      .add("Rewarded_admob", &M::Rewarded_admob)
      .add("AppOpen_admob", &M::AppOpen_admob);
}

ads::AdNetwork& MyAdmobAds_Manager::network() { return AdsPlatform::of(engine()).network(); }

// ---------------------------------------------------------------------------
// Lifecycle

void MyAdmobAds_Manager::onCreated() {
  // Set ahead of the copy check, so it is applied even by a manager that is about to be destroyed.
  os().setSleepTimeout(sleep_timeout::kNeverSleep);
  // A second manager, such as one created by loading its scene again, removes itself and leaves
  // Instance alone; the first one holds the adverts and the pending requests.
  if (Instance && Instance != this) {
    world().destroy(gameObject());
    return;
  }
  Instance = this;
  // Banners, held adverts and running slots have to outlive a change of scene, since a
  // continuation often loads one.
  gameObject().keepAcrossSceneLoads();
  const Settings& s = os().settings();
  // The unit ids for normal running; onStart replaces the advert unit ids, but not appID, when
  // test mode is on.
  appID = s.getString("ads.appId");
  bannerID = s.getString("ads.unit.banner");
  rectangleBannerID = s.getString("ads.unit.rectangleBanner");
  interstitialID = s.getString("ads.unit.interstitial");
  rewardedVideoID = s.getString("ads.unit.rewarded");
  AppOpenADID = s.getString("ads.unit.appOpen");
  // Filled only while empty, so a list that is already there wins over the settings.
  if (TestDeviceIds.empty()) TestDeviceIds = s.getList("ads.testDeviceIds");
}

void MyAdmobAds_Manager::onStart() {
  if (Instance != this) return;  // a copy on its way out
  ads::AdNetwork& net = network();
  // The settings and the final unit ids have to be in place before InitializeAds, because its
  // callback requests both banners with them.
  net.setPauseAppWhileFullScreen(true);
  // The event handlers destroy panels and load scenes, which is work for the main thread.
  net.setRaiseEventsOnMainThread(true);
  net.setRequestConfiguration({TestDeviceIds});
  // Both banner sizes share a single test unit.
  if (enableTestMode) {
    const Settings& s = os().settings();
    bannerID = rectangleBannerID = s.getString("ads.testUnit.banner");
    interstitialID = s.getString("ads.testUnit.interstitial");
    rewardedVideoID = s.getString("ads.testUnit.rewarded");
    AppOpenADID = s.getString("ads.testUnit.appOpen");
  }
  // Until a banner has loaded once, showing and hiding it do nothing, and its first advert is
  // hidden on arrival.
  LargeBannerOnceLoaded = false;
  GamePlayBannerOnceLoaded = false;
  if (IsInternetConnection())
    InitializeAds();
  else
    _isInitialized = false;  // no initialisation for the rest of the run
}

void MyAdmobAds_Manager::onApplicationQuit() {
  DestroyGamePlayBanner();
  DestroyLargeBanner();
}

// ---------------------------------------------------------------------------
// Initialisation and the internet

void MyAdmobAds_Manager::InitializeAds() {
  // Any value blocks a second try. It is set to false before the network is called, so calls made
  // while the answer is pending stop here.
  if (_isInitialized.has_value()) return;
  _isInitialized = false;
  log().info("Mobile Ads Initializing.");
  // The answer may come after the manager is gone; the handle then yields null, where a captured
  // this would dangle.
  Ref<MyAdmobAds_Manager> self(this);
  network().initialize([self](const ads::InitializationStatus* status) {
    MyAdmobAds_Manager* m = self.get();
    if (!m) return;
    // A null status is a failure. Emptying the flag lets the next CheckInitialization start over.
    if (!status) {
      m->log().error("Mobile Ads initialization failed.");
      _isInitialized.reset();
      return;
    }
    // The adapter table is optional; without it only the completion line is logged.
    if (status->adapters)
      for (const auto& [name, adapter] : *status->adapters)
        m->log().info("Adapter " + name + " is " + ads::toString(adapter.state));
    m->log().info("Mobile Ads initialization complete.");
    // This is where both banners are first fetched, so that they are loaded by the time a screen
    // wants to show one.
    m->RequestLargeBanner();
    m->RequestGamePlayBanner();
    _isInitialized = true;
  });
}

// A try that has already started passes the check. With no value, a new try starts and this call
// answers false, so the show, hide or destroy that asked is dropped, not queued.
bool MyAdmobAds_Manager::CheckInitialization() {
  if (_isInitialized.has_value()) {
    _isInitialized = true;
    return true;
  }
  InitializeAds();
  return false;
}

// Asks the platform anew on each call and keeps the answer in isInternet, because the connection
// can change between a request and its show.
bool MyAdmobAds_Manager::IsInternetConnection() {
  isInternet = AdsPlatform::of(engine()).reachability().current() != NetworkReachability::kNotReachable;
  return isInternet;
}

// Only logs the state of each adapter. It calls the network directly and leaves _isInitialized and
// the banners untouched, unlike InitializeAds.
void MyAdmobAds_Manager::IntializationOfMediation() {
  Ref<MyAdmobAds_Manager> self(this);
  network().initialize([self](const ads::InitializationStatus* status) {
    MyAdmobAds_Manager* m = self.get();
    if (!m || !status || !status->adapters) return;
    for (const auto& [name, adapter] : *status->adapters)
      m->log().info(adapter.state == ads::AdapterState::kNotReady ? "Adapter: " + name + " not ready."
                                                                 : "Adapter: " + name + " is initialized.");
  });
}

// ---------------------------------------------------------------------------
// Banners

void MyAdmobAds_Manager::RequestGamePlayBanner() {
  // The view field and its create method are passed as member pointers, so both banners run
  // through the same code. The pairs must match: requestBanner loads into the field that the
  // create method has filled.
  requestBanner(&MyAdmobAds_Manager::gamePlaybannerView, &MyAdmobAds_Manager::CreateGamePlayBannerView);
}
void MyAdmobAds_Manager::RequestLargeBanner() {
  requestBanner(&MyAdmobAds_Manager::largebannerView, &MyAdmobAds_Manager::CreateLargeBannerView);
}
void MyAdmobAds_Manager::CreateGamePlayBannerView() {
  createBanner(&MyAdmobAds_Manager::gamePlaybannerView, bannerID, ads::AdSize::kBanner,
               bannerGamePlayPosition);
  // The handlers go on right after the view is made and before requestBanner calls loadAd, so not
  // even an immediate answer is missed.
  ListenToAdEventsGamePlayBanner();
  log().info("Banner view created.");
}
void MyAdmobAds_Manager::CreateLargeBannerView() {
  createBanner(&MyAdmobAds_Manager::largebannerView, rectangleBannerID, ads::AdSize::kMediumRectangle,
               bannerLargePosition);
  // Same order as for the gameplay banner: create, listen, and only then load.
  ListenToAdEventsLargeAdmobBanner();
  log().info("Banner view created.");
}
void MyAdmobAds_Manager::ListenToAdEventsGamePlayBanner() {
  listenToBanner(&MyAdmobAds_Manager::gamePlaybannerView, &MyAdmobAds_Manager::GamePlayBannerOnceLoaded);
}
void MyAdmobAds_Manager::ListenToAdEventsLargeAdmobBanner() {
  listenToBanner(&MyAdmobAds_Manager::largebannerView, &MyAdmobAds_Manager::LargeBannerOnceLoaded);
}
void MyAdmobAds_Manager::ShowGamePlayAdmobBanner() {
  showOrHideBanner(&MyAdmobAds_Manager::gamePlaybannerView, &MyAdmobAds_Manager::GamePlayBannerOnceLoaded, true);
}
void MyAdmobAds_Manager::HideGamePlayAdmobBanner() {
  showOrHideBanner(&MyAdmobAds_Manager::gamePlaybannerView, &MyAdmobAds_Manager::GamePlayBannerOnceLoaded, false);
}
void MyAdmobAds_Manager::ShowLargeAdmobBanner() {
  showOrHideBanner(&MyAdmobAds_Manager::largebannerView, &MyAdmobAds_Manager::LargeBannerOnceLoaded, true);
}
void MyAdmobAds_Manager::HideLargeAdmobBanner() {
  showOrHideBanner(&MyAdmobAds_Manager::largebannerView, &MyAdmobAds_Manager::LargeBannerOnceLoaded, false);
}
void MyAdmobAds_Manager::DestroyGamePlayBanner() { destroyBanner(&MyAdmobAds_Manager::gamePlaybannerView); }
void MyAdmobAds_Manager::DestroyLargeBanner() { destroyBanner(&MyAdmobAds_Manager::largebannerView); }

// Does nothing offline. A view that already exists is kept and loads a new advert; otherwise
// create must leave a view in the field, since loadAd is called on it without another check.
void MyAdmobAds_Manager::requestBanner(BannerField view, void (MyAdmobAds_Manager::*create)()) {
  if (!IsInternetConnection()) return;
  if (!(this->*view)) (this->*create)();
  const ads::AdRequest request;
  log().info("Loading banner ad.");
  (this->*view)->loadAd(request);
}

void MyAdmobAds_Manager::createBanner(BannerField view, const std::string& unit, ads::AdSize size,
                                      ads::AdPosition position) {
  log().info("Creating banner view.");
  // The old view is destroyed explicitly before it is let go, so two banners of one kind are never
  // held at once.
  if (auto& old = this->*view) {
    old->destroy();
    old.reset();
  }
  this->*view = network().createBannerView(unit, size, position);
}

// The field must already hold a view. Assigning the handlers replaces those set on it before.
void MyAdmobAds_Manager::listenToBanner(BannerField view, FlagField onceLoaded) {
  ads::BannerView& banner = *(this->*view);
  Ref<MyAdmobAds_Manager> self(this);
  // Handlers find the manager through its handle; a view the manager has let go of is ignored.
  std::weak_ptr<ads::BannerView> weak = this->*view;
  // Gives the manager only while it still holds the very view these handlers were set on. The
  // expired() test matters: a dead weak pointer and an emptied field are both null and would
  // otherwise compare as equal. The pointer is weak because a view owning handlers that own the
  // view would never be freed.
  auto live = [self, view, weak]() -> MyAdmobAds_Manager* {
    MyAdmobAds_Manager* m = self.get();
    return m && !weak.expired() && m->*view == weak.lock() ? m : nullptr;
  };
  banner.onBannerAdLoaded = [live, view, onceLoaded] {
    MyAdmobAds_Manager* m = live();
    if (!m) return;
    ads::BannerView& b = *(m->*view);
    m->log().info("Banner view loaded an ad with response : " + text(b.responseInfo()));
    // Hidden after its first advert: a banner is on screen only when a screen shows it.
    if (!(m->*onceLoaded)) b.hide();
    // Set only after the check above, so just the first load hides the view. A later load finds
    // the flag true and leaves the view shown or hidden as it was.
    m->*onceLoaded = true;
  };
  banner.onBannerAdLoadFailed = [live](const ads::AdError& e) {
    if (auto* m = live()) m->log().error("Banner view failed to load an ad with error : " + e.toString());
  };
  banner.onAdPaid = [live](const ads::AdValue& v) {
    if (auto* m = live()) m->log().info(paid("Banner view", v));
  };
  banner.onAdImpressionRecorded = [live] {
    if (auto* m = live()) m->log().info("Banner view recorded an impression.");
  };
  banner.onAdClicked = [live] {
    if (auto* m = live()) m->log().info("Banner view was clicked.");
  };
  banner.onAdFullScreenContentOpened = [live] {
    if (auto* m = live()) m->log().info("Banner view full screen content opened.");
  };
  banner.onAdFullScreenContentClosed = [live] {
    if (auto* m = live()) m->log().info("Banner view full screen content closed.");
  };
}

// Showing and hiding pass the same gate: a connection, a started initialisation, one advert loaded
// and a live view. The order counts, since CheckInitialization may start an initialisation and is
// reached only when online.
void MyAdmobAds_Manager::showOrHideBanner(BannerField view, FlagField onceLoaded, bool show) {
  if (!IsInternetConnection() || !CheckInitialization() || !(this->*onceLoaded) || !(this->*view)) return;
  if (show)
    (this->*view)->show();
  else
    (this->*view)->hide();
}

void MyAdmobAds_Manager::destroyBanner(BannerField view) {
  if (!IsInternetConnection() || !CheckInitialization() || !(this->*view)) return;
  (this->*view)->destroy();
  (this->*view).reset();  // the loaded flag stays
}

// ---------------------------------------------------------------------------
// Full-screen adverts: one slot per kind

bool MyAdmobAds_Manager::join(Slot& slot, const char* kind) {
  // Counted before the busy check, so a request that joins a running advert is still answered. Two
  // interstitial requests during one load make answers 2, and finish() then continues twice. False
  // tells the caller not to load another advert.
  ++slot.answers;
  if (!slot.busy()) return true;
  log().info(std::string(kind) + " ad already on screen: the request goes on when it closes.");
  return false;
}

// Puts up the panel and schedules the real show by operation name. The phase stays at kBreak until
// that operation runs, which is how it can tell that the break was not ended in the meantime.
void MyAdmobAds_Manager::beginBreak(Slot& slot, bool openAdPanel, const char* delayedShow) {
  if (openAdPanel)
    AdBreakOpenAdEnable();
  else
    AdBreakEnable();
  // The slot remembers its own panel because AdBreakPanel is shared by the advert kinds and may
  // point to another one by the time this slot finishes.
  slot.panel = AdBreakPanel;
  slot.phase = Slot::Phase::kBreak;
  invoke(delayedShow, kAdBreakSeconds);
}

// The single way back to idle, whether the advert was closed, failed or was lost. The slot is
// fully reset before the continuations run, because one of them may ask for the next advert and
// has to find the slot free.
void MyAdmobAds_Manager::finish(Slot& slot, void (MyAdmobAds_Manager::*continueOnce)()) {
  if (GameObject* panel = slot.panel.get()) world().destroy(*panel);
  slot.panel.reset();
  slot.phase = Slot::Phase::kIdle;
  // Taking the count and zeroing it in one step keeps requests made by a continuation out of this
  // round; they count towards the next one.
  const int answers = std::exchange(slot.answers, 0);
  slot.paid = false;
  // Null for rewarded videos, which pay through their reward callback and have nothing to
  // continue.
  if (continueOnce)
    for (int i = 0; i < answers; ++i) (this->*continueOnce)();
}

// ---------------------------------------------------------------------------
// Interstitial

void MyAdmobAds_Manager::RequestInterstitial() {
  // Without a connection the game goes on at once. The slot is not involved, so nothing is
  // counted.
  if (!IsInternetConnection()) {
    GiveInterstialAds();
    return;
  }
  if (!join(interstitial_, "Interstitial")) return;
  // An unused advert from earlier makes way for the new one. The slot is not showing here, so
  // destroying it runs no finish(), which would clear the request just counted by join().
  if (_interstitialAd) DestroyAdInterstitial();
  log().info("Loading interstitial ad.");
  // The numbers come from one counter shared by all the slots and tell this request's callbacks
  // from those of older ones.
  const uint64_t request = interstitial_.request = ++requests_;
  // Set before the network call, so an answer that arrives during the call already passes the
  // phase check below.
  interstitial_.phase = Slot::Phase::kLoading;
  Ref<MyAdmobAds_Manager> self(this);
  network().loadInterstitial(
      interstitialID, ads::AdRequest{},
      [self, request](std::shared_ptr<ads::InterstitialAd> ad, const ads::AdError* error) {
        MyAdmobAds_Manager* m = self.get();
        if (!m) return;
        Slot& slot = m->interstitial_;
        if (!current(slot, request) || slot.phase != Slot::Phase::kLoading) {
          if (ad) ad->destroy();  // a newer request took its place
          return;
        }
        // A failed load continues the game just as a closed advert does; otherwise the screen that
        // asked would wait forever.
        if (error) {
          m->log().error("Interstitial ad failed to load an ad with error : " + error->toString());
          m->finish(slot, &MyAdmobAds_Manager::GiveInterstialAds);
          return;
        }
        if (!ad) {
          m->log().error("Unexpected error: Interstitial load event fired with null ad and null error.");
          m->finish(slot, &MyAdmobAds_Manager::GiveInterstialAds);
          return;
        }
        m->log().info("Interstitial ad loaded with response : " + text(ad->responseInfo()));
        m->_interstitialAd = ad;
        // Showing before registering is possible because showInterstitial only opens the break.
        // The advert's own show() comes later, in Intersitiol_admob, when the handlers are in
        // place.
        m->showInterstitial();
        m->RegisterEventHandlersInterstitial(*ad, request);
      });
}

void MyAdmobAds_Manager::ShowInterstitial() {
  // The held advert already in its break or on screen is not shown twice.
  if (!interstitial_.busy() && IsInternetConnection() && _interstitialAd && _interstitialAd->canShowAd()) {
    // The slot is free here, so the request is counted directly without join(). A fresh number and
    // fresh handlers tie the held advert's close to this request and not to the one that loaded
    // it.
    ++interstitial_.answers;
    interstitial_.request = ++requests_;
    RegisterEventHandlersInterstitial(*_interstitialAd, interstitial_.request);
    showInterstitial();
    return;
  }
  // Reached when the slot is busy, when offline, or when there is nothing to show. The caller is
  // answered directly, and a running advert keeps its own count. The connection is read before the
  // continuation runs, so the log tells how things stood at the request.
  const bool online = IsInternetConnection();
  GiveInterstialAds();
  if (online) log().error("Interstitial ad is not ready yet.");
}

// Checks again because time has passed since the request: the connection may have dropped while
// loading. The request is already counted, so it is answered through finish() and not by a direct
// call.
void MyAdmobAds_Manager::showInterstitial() {
  if (!IsInternetConnection()) {
    finish(interstitial_, &MyAdmobAds_Manager::GiveInterstialAds);
    return;
  }
  if (!_interstitialAd || !_interstitialAd->canShowAd()) {
    finish(interstitial_, &MyAdmobAds_Manager::GiveInterstialAds);
    log().error("Interstitial ad is not ready yet.");
    return;
  }
  log().info("Showing interstitial ad.");
  beginBreak(interstitial_, false, "Intersitiol_admob");
}

// Called by name when the break is over.
void MyAdmobAds_Manager::Intersitiol_admob() {
  if (interstitial_.phase != Slot::Phase::kBreak) return;  // ended during the break
  if (!_interstitialAd) {
    // Destroyed during the break: the panel must not stay up, and the requests go on.
    finish(interstitial_, &MyAdmobAds_Manager::GiveInterstialAds);
    return;
  }
  // The phase changes before show(), so a close or failure raised during the call finds the slot
  // in its showing state.
  interstitial_.phase = Slot::Phase::kShowing;
  _interstitialAd->show();
}

// Ends the slot only while showing. During the break it just empties the field, and
// Intersitiol_admob then finds no advert, removes the panel and continues.
void MyAdmobAds_Manager::DestroyAdInterstitial() {
  log().info("Destroying interstitial ad.");
  if (_interstitialAd) _interstitialAd->destroy();
  _interstitialAd.reset();
  // A destroyed advert reports no close: what it was answering goes on now.
  if (interstitial_.phase == Slot::Phase::kShowing) finish(interstitial_, &MyAdmobAds_Manager::GiveInterstialAds);
}

// The logging handlers need only the manager, while the two that end the advert also compare the
// request number, so an advert from an earlier request cannot finish the current one.
void MyAdmobAds_Manager::RegisterEventHandlersInterstitial(ads::InterstitialAd& ad, uint64_t request) {
  Ref<MyAdmobAds_Manager> self(this);
  ad.onAdPaid = [self](const ads::AdValue& v) {
    if (auto* m = self.get()) m->log().info(paid("Interstitial ad", v));
  };
  ad.onAdImpressionRecorded = [self] {
    if (auto* m = self.get()) m->log().info("Interstitial ad recorded an impression.");
  };
  ad.onAdClicked = [self] {
    if (auto* m = self.get()) m->log().info("Interstitial ad was clicked.");
  };
  ad.onAdFullScreenContentOpened = [self] {
    if (auto* m = self.get()) m->log().info("Interstitial ad full screen content opened.");
  };
  ad.onAdFullScreenContentClosed = [self, request] {
    MyAdmobAds_Manager* m = self.get();
    if (!m) return;
    m->log().info("Interstitial ad full screen content closed.");
    // The busy test makes the end count once: if both a close and a failure are reported, the
    // second finds the slot idle.
    if (current(m->interstitial_, request) && m->interstitial_.busy())
      m->finish(m->interstitial_, &MyAdmobAds_Manager::GiveInterstialAds);
  };
  ad.onAdFullScreenContentFailed = [self, request](const ads::AdError& e) {
    MyAdmobAds_Manager* m = self.get();
    if (!m) return;
    m->log().error("Interstitial ad failed to open full screen content with error : " + e.toString());
    if (current(m->interstitial_, request) && m->interstitial_.busy())
      m->finish(m->interstitial_, &MyAdmobAds_Manager::GiveInterstialAds);
  };
}

// ---------------------------------------------------------------------------
// Rewarded video

void MyAdmobAds_Manager::RequestRewardedVideo() {
  if (!IsInternetConnection()) return;  // nothing happens, nothing is paid
  // A request that joins a running video adds no second reward, since finish() gets no
  // continuation here and the payout is limited to one per video.
  if (!join(rewarded_, "Rewarded")) return;
  if (_rewardedAd) RewardBasedDestroyAd();
  log().info("Loading rewarded ad.");
  const uint64_t request = rewarded_.request = ++requests_;
  rewarded_.phase = Slot::Phase::kLoading;
  // The number of scene loads so far stands for the screen that asked. If it is 3 now and 4 when
  // the video arrives, the player has moved on; a load still pending counts as leaving too.
  rewarded_.scene = scenes().loadsCompleted();
  Ref<MyAdmobAds_Manager> self(this);
  network().loadRewarded(
      rewardedVideoID, ads::AdRequest{},
      [self, request](std::shared_ptr<ads::RewardedAd> ad, const ads::AdError* error) {
        MyAdmobAds_Manager* m = self.get();
        if (!m) return;
        Slot& slot = m->rewarded_;
        if (!current(slot, request) || slot.phase != Slot::Phase::kLoading) {
          if (ad) ad->destroy();
          return;
        }
        if (error) {
          m->log().error("Rewarded ad failed to load an ad with error : " + error->toString());
          // A failed load only frees the slot. No payout follows, and the screen stays as it was.
          m->finish(slot, nullptr);
          return;
        }
        if (!ad) {
          m->log().error("Unexpected error: Rewarded load event fired with null ad and null error.");
          m->finish(slot, nullptr);
          return;
        }
        // The reward belongs to the screen that asked for it: once the player
        // has left that screen, the video would pay into the next one.
        if (m->scenes().loadsCompleted() != slot.scene || m->scenes().loadPending()) {
          m->log().info("Rewarded ad loaded after its screen was left: not shown.");
          ad->destroy();
          m->finish(slot, nullptr);
          return;
        }
        m->log().info("Rewarded ad loaded with response : " + text(ad->responseInfo()));
        m->_rewardedAd = ad;
        m->RegisterEventHandlersRewarded(*ad, request);
        m->showRewarded();
      });
}

void MyAdmobAds_Manager::ShowRewardBasedVideo() {
  // Unlike an interstitial, a refused video triggers no continuation: there is only the log line.
  if (rewarded_.busy()) {
    log().error("Rewarded ad is not ready yet.");
    return;
  }
  // When the video cannot be shown, nothing is counted and showRewarded below reports it.
  if (_rewardedAd && _rewardedAd->canShowAd()) {
    ++rewarded_.answers;
    rewarded_.request = ++requests_;
    RegisterEventHandlersRewarded(*_rewardedAd, rewarded_.request);
  }
  showRewarded();
}

// Every early exit passes null to finish(), so giving up frees the slot and pays nothing.
void MyAdmobAds_Manager::showRewarded() {
  if (!IsInternetConnection()) {
    finish(rewarded_, nullptr);
    return;
  }
  if (!_rewardedAd || !_rewardedAd->canShowAd()) {
    finish(rewarded_, nullptr);
    log().error("Rewarded ad is not ready yet.");
    return;
  }
  log().info("Showing rewarded ad.");
  beginBreak(rewarded_, false, "Rewarded_admob");
}

void MyAdmobAds_Manager::Rewarded_admob() {
  if (rewarded_.phase != Slot::Phase::kBreak) return;
  if (!_rewardedAd) {
    finish(rewarded_, nullptr);  // gone during the break: nothing to watch, nothing paid
    return;
  }
  rewarded_.phase = Slot::Phase::kShowing;
  Ref<MyAdmobAds_Manager> self(this);
  // The delayed call carries no arguments, so the number is read from the slot, which still
  // belongs to this request while its phase is kBreak.
  const uint64_t request = rewarded_.request;
  _rewardedAd->show([self, request](const ads::Reward& reward) {
    MyAdmobAds_Manager* m = self.get();
    if (!m) return;
    Slot& slot = m->rewarded_;
    // One payout per video watched, however often the network reports it,
    // and none for a video already closed.
    if (!current(slot, request) || slot.phase != Slot::Phase::kShowing || slot.paid) return;
    // Marked before paying, so a report that arrives during the payout is refused. finish() clears
    // the mark for the next video.
    slot.paid = true;
    m->GiveReward();
    // The network's amount and type are only logged; what the player gets depends on the stored
    // payout code.
    m->log().info("Rewarded ad granted a reward: " + number(reward.amount) + " " + reward.type);
  });
}

// Destroying a video on screen frees its slot without a payout. If it goes during the break,
// Rewarded_admob does the clearing up.
void MyAdmobAds_Manager::RewardBasedDestroyAd() {
  log().info("Destroying rewarded ad.");
  if (_rewardedAd) _rewardedAd->destroy();
  _rewardedAd.reset();
  if (rewarded_.phase == Slot::Phase::kShowing) finish(rewarded_, nullptr);
}

void MyAdmobAds_Manager::RegisterEventHandlersRewarded(ads::RewardedAd& ad, uint64_t request) {
  Ref<MyAdmobAds_Manager> self(this);
  ad.onAdPaid = [self](const ads::AdValue& v) {
    if (auto* m = self.get()) m->log().info(paid("Rewarded ad", v));
  };
  ad.onAdImpressionRecorded = [self] {
    if (auto* m = self.get()) m->log().info("Rewarded ad recorded an impression.");
  };
  ad.onAdClicked = [self] {
    if (auto* m = self.get()) m->log().info("Rewarded ad was clicked.");
  };
  ad.onAdFullScreenContentOpened = [self] {
    if (auto* m = self.get()) m->log().info("Rewarded ad full screen content opened.");
  };
  ad.onAdFullScreenContentClosed = [self, request] {
    MyAdmobAds_Manager* m = self.get();
    if (!m) return;
    m->log().info("Rewarded ad full screen content closed.");
    // Closing pays nothing itself. A video closed early, with no reward reported, leaves the
    // player without one.
    if (current(m->rewarded_, request) && m->rewarded_.busy()) m->finish(m->rewarded_, nullptr);
  };
  ad.onAdFullScreenContentFailed = [self, request](const ads::AdError& e) {
    MyAdmobAds_Manager* m = self.get();
    if (!m) return;
    m->log().error("Rewarded ad failed to open full screen content with error : " + e.toString());
    if (current(m->rewarded_, request) && m->rewarded_.busy()) m->finish(m->rewarded_, nullptr);
  };
}

// ---------------------------------------------------------------------------
// App-open advert

void MyAdmobAds_Manager::RequestAppOpenAd() {
  if (!IsInternetConnection()) {
    // The splash screen has no other way to the menu: go on at once, as an interstitial does.
    GiveOpenAds();
    return;
  }
  // Requests that join here are answered with the first one when the running advert ends.
  if (!join(appOpen_, "App open")) return;
  if (_appOpenAd) DestroyAppOpenAd();
  log().info("Loading app open ad.");
  const uint64_t request = appOpen_.request = ++requests_;
  appOpen_.phase = Slot::Phase::kLoading;
  Ref<MyAdmobAds_Manager> self(this);
  network().loadAppOpen(
      AppOpenADID, ads::ScreenOrientation::kLandscapeLeft, ads::AdRequest{},
      [self, request](std::shared_ptr<ads::AppOpenAd> ad, const ads::AdError* error) {
        MyAdmobAds_Manager* m = self.get();
        if (!m) return;
        Slot& slot = m->appOpen_;
        if (!current(slot, request) || slot.phase != Slot::Phase::kLoading) {
          if (ad) ad->destroy();
          return;
        }
        if (error) {
          m->log().error("App open ad failed to load an ad with error : " + error->toString());
          // With no advert to show, the game still moves on to the menu.
          m->finish(slot, &MyAdmobAds_Manager::GiveOpenAds);
          return;
        }
        if (!ad) {
          m->log().error("Unexpected error: App open ad load event fired with  null ad and null error.");
          m->finish(slot, &MyAdmobAds_Manager::GiveOpenAds);
          return;
        }
        m->log().info("App open ad loaded with response : " + text(ad->responseInfo()));
        m->_appOpenAd = ad;
        const LocalDateTime now = m->os().localNow();
        // Expiry is a local time, TIMEOUT seconds from now. Going through seconds carries over
        // days and months: 3600 seconds after 23:30 on 31 January is 00:30 on 1 February. It is
        // set before showAppOpen, which checks it.
        m->_expireTime = fromSeconds(toSeconds(now) + m->TIMEOUT.count(), now.millisecond);
        m->RegisterEventHandlersOpenAd(*ad, request);
        m->showAppOpen();
      });
}

// An advert also stops being showable with age, from the very moment of _expireTime on, even if
// the network would still show it.
bool MyAdmobAds_Manager::appOpenShowable() {
  return _appOpenAd && _appOpenAd->canShowAd() && before(os().localNow(), _expireTime);
}

void MyAdmobAds_Manager::ShowAppOpenAd() {
  if (!appOpen_.busy() && IsInternetConnection() && appOpenShowable()) {
    ++appOpen_.answers;
    appOpen_.request = ++requests_;
    RegisterEventHandlersOpenAd(*_appOpenAd, appOpen_.request);
    showAppOpen();
    return;
  }
  // Busy, offline, expired or absent: the menu is loaded at once, and the slot is left as it was.
  const bool online = IsInternetConnection();
  GiveOpenAds();
  if (online) log().error("App open ad is not ready yet.");
}

// Tests connection and expiry again, then opens the break with the app-open panel instead of the
// common one.
void MyAdmobAds_Manager::showAppOpen() {
  if (!IsInternetConnection()) {
    finish(appOpen_, &MyAdmobAds_Manager::GiveOpenAds);
    return;
  }
  if (!appOpenShowable()) {
    finish(appOpen_, &MyAdmobAds_Manager::GiveOpenAds);
    log().error("App open ad is not ready yet.");
    return;
  }
  log().info("Showing app open ad.");
  beginBreak(appOpen_, true, "AppOpen_admob");
}

void MyAdmobAds_Manager::AppOpen_admob() {
  if (appOpen_.phase != Slot::Phase::kBreak) return;
  if (!_appOpenAd) {
    finish(appOpen_, &MyAdmobAds_Manager::GiveOpenAds);  // gone during the break: straight on to the menu
    return;
  }
  // As with the interstitial, the phase comes first so that an immediate close is recognised.
  appOpen_.phase = Slot::Phase::kShowing;
  _appOpenAd->show();
}

void MyAdmobAds_Manager::DestroyAppOpenAd() {
  log().info("Destroying app open ad.");
  if (_appOpenAd) _appOpenAd->destroy();
  // Emptied before finish() runs its continuation, so nothing started from there meets the
  // destroyed advert.
  _appOpenAd.reset();
  if (appOpen_.phase == Slot::Phase::kShowing) finish(appOpen_, &MyAdmobAds_Manager::GiveOpenAds);
}

void MyAdmobAds_Manager::RegisterEventHandlersOpenAd(ads::AppOpenAd& ad, uint64_t request) {
  Ref<MyAdmobAds_Manager> self(this);
  ad.onAdPaid = [self](const ads::AdValue& v) {
    if (auto* m = self.get()) m->log().info(paid("App open ad", v));
  };
  ad.onAdImpressionRecorded = [self] {
    if (auto* m = self.get()) m->log().info("App open ad recorded an impression.");
  };
  ad.onAdClicked = [self] {
    if (auto* m = self.get()) m->log().info("App open ad was clicked.");
  };
  ad.onAdFullScreenContentOpened = [self] {
    if (auto* m = self.get()) m->log().info("App open ad full screen content opened.");
  };
  ad.onAdFullScreenContentClosed = [self, request] {
    MyAdmobAds_Manager* m = self.get();
    if (!m) return;
    m->log().info("App open ad full screen content closed.");
    // Both endings lead to the menu; the number and busy tests keep a late or repeated report from
    // loading it again.
    if (current(m->appOpen_, request) && m->appOpen_.busy()) m->finish(m->appOpen_, &MyAdmobAds_Manager::GiveOpenAds);
  };
  ad.onAdFullScreenContentFailed = [self, request](const ads::AdError& e) {
    MyAdmobAds_Manager* m = self.get();
    if (!m) return;
    m->log().error("App open ad failed to open full screen content with error : " + e.toString());
    if (current(m->appOpen_, request) && m->appOpen_.busy()) m->finish(m->appOpen_, &MyAdmobAds_Manager::GiveOpenAds);
  };
}

// Covers the app-open advert only, and logs nothing when none is held.
void MyAdmobAds_Manager::LogResponseInfo() {
  if (_appOpenAd) log().info(text(_appOpenAd->responseInfo()));
}

// ---------------------------------------------------------------------------
// After the advert

void MyAdmobAds_Manager::GiveInterstialAds() {
  // The code is read when the advert is over, not when it was requested, so the stored value must
  // still be the wanted one by then. With joined requests it is read afresh for each answer.
  dispatch.runContinuation(prefs().getInt(keys::kInterstialAdType), engine());
}

// Reads its own key, so a pending interstitial code does not affect the payout.
void MyAdmobAds_Manager::GiveReward() {
  dispatch.runPayout(prefs().getInt(keys::kRewardedVideoType), engine());
}

void MyAdmobAds_Manager::GiveOpenAds() { scenes().load("Menu"); }

void MyAdmobAds_Manager::AdBreakEnable() {
  // A panel still up (its advert replaced during the break) goes first, so none is left behind.
  if (GameObject* old = AdBreakPanel.get()) world().destroy(*old);
  // Both panel kinds use this one field, so opening either removes the other.
  AdBreakPanel = world().instantiate(AdBreak, {}, {});
}

void MyAdmobAds_Manager::AdBreakOpenAdEnable() {
  if (GameObject* old = AdBreakPanel.get()) world().destroy(*old);
  AdBreakPanel = world().instantiate(AdBreakOpenAd, {}, {});
}

// Removes only the panel. The slot keeps its phase, so an advert waiting out its break is still
// shown.
void MyAdmobAds_Manager::AdBreakDisable() {
  if (GameObject* panel = AdBreakPanel.get()) world().destroy(*panel);
}

void MyAdmobAds_Manager::AdBreakOpenAdDisable() { AdBreakDisable(); }

}  // namespace rr
