#pragma once
// The advert manager on a scripted network: an engine with the build list's
// scenes (empty), the manager as scene content makes it, the settings' test
// identifiers, and probes that write a log line when a continuation or payout runs.

#include <functional>
#include <string>
#include <vector>

#include "ads/MyAdmobAds_Manager.h"
#include "content/AdsContent.h"
#include "platform/ads/AdsPlatform.h"
#include "platform/ads/ScriptedAdNetwork.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "support/EngineFixture.h"

namespace rr::test {

// Public, so that the case tables' scripts can drive it.
class AdvertFixture : public EngineFixture {
 public:
  using EngineFixture::engine;
  using EngineFixture::log;
  using EngineFixture::prefs;
  using EngineFixture::simulate;
  using EngineFixture::step;
  using EngineFixture::world;

  static constexpr int kProbeCode = 42;
  static constexpr const char* kContinued = "<continuation ran>";
  static constexpr const char* kPaid = "<reward paid>";

  AdvertFixture() {
    MyAdmobAds_Manager::_isInitialized.reset();
    MyAdmobAds_Manager::TestDeviceIds.clear();
    os_.settings().loadText(R"({
      "ads.appId": "app-1", "ads.unit.banner": "unit-banner", "ads.unit.rectangleBanner": "unit-rect",
      "ads.unit.interstitial": "unit-inter", "ads.unit.rewarded": "unit-reward", "ads.unit.appOpen": "unit-open",
      "ads.testUnit.banner": "test-banner", "ads.testUnit.interstitial": "test-inter",
      "ads.testUnit.rewarded": "test-reward", "ads.testUnit.appOpen": "test-open",
      "ads.testDeviceIds": ["SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"]})",
                            "fixture", log_);
    for (const char* name : {"Splash", "Menu", "LevelModes", "Marine", "City", "Desert", "Snow", "Garage"})
      engine().scenes().add(name, [](World&) {});
    net = &AdsPlatform::install(engine(), std::make_unique<ads::ScriptedAdNetwork>());
    setInternet(true);
  }
  ~AdvertFixture() override { shutdown(); }

  void setInternet(bool on) { AdsPlatform::of(engine()).reachability().setOverride(on); }

  // The manager after its start, with the continuation and payout probes on kProbeCode.
  MyAdmobAds_Manager& start(bool testMode = false) {
    addAdvertManager(world());
    manager = world().find("MyAdmobAds_Manager")->getComponent<MyAdmobAds_Manager>();
    manager->enableTestMode = testMode;
    manager->dispatch.setContinuation(kProbeCode, [this](Engine&) {
      ++continuations;
      log().info(kContinued);
    });
    manager->dispatch.setPayout(kProbeCode, [this](Engine&) {
      ++payouts;
      log().info(kPaid);
    });
    prefs().setInt("InterstialAdType", kProbeCode);
    prefs().setInt("RewardedVideoType", kProbeCode);
    step();
    log().clearHistory();
    return *manager;
  }
  // Completes the pending initialisation with one ready adapter.
  void initialize() {
    ads::InitializationStatus status;
    status.adapters = std::map<std::string, ads::AdapterStatus>{{"HouseNet", {ads::AdapterState::kReady, ""}}};
    net->completeInitialization(&status);
  }

  // Every log line's text since the last clear, in order.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const LogLine& l : log_.history()) out.push_back(l.text);
    return out;
  }
  bool errorLogged(const std::string& text) const {
    for (const LogLine& l : log_.history())
      if (l.level == LogLevel::kError && l.text == text) return true;
    return false;
  }
  bool panelUp() { return world().find("AdBreak") || world().find("AdBreakOpenAd"); }

  ads::ScriptedAdNetwork* net = nullptr;
  MyAdmobAds_Manager* manager = nullptr;
  int continuations = 0;
  int payouts = 0;
};

// True when `expected` appear in `seen` in this order (other lines may come between).
inline bool inOrder(const std::vector<std::string>& seen, const std::vector<std::string>& expected) {
  size_t next = 0;
  for (const std::string& s : seen)
    if (next < expected.size() && s == expected[next]) ++next;
  return next == expected.size();
}

}  // namespace rr::test
