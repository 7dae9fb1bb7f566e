#include "ads/AdDispatch.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"

namespace rr {

AdDispatch AdDispatch::standard() {
  AdDispatch d;
  d.setContinuation(1, [](Engine& e) {
    const std::string_view scene = keys::environmentScene(e.prefs().getInt(keys::kMyLevel));
    if (!scene.empty()) e.scenes().load(scene);  // "MyLevel" outside 0 to 3: nothing loads
  });
  d.setContinuation(2, [](Engine& e) { e.scenes().load("Garage"); });
  d.setContinuation(3, [](Engine& e) { e.scenes().load("LevelModes"); });
  d.setContinuation(4, [](Engine&) {
    if (GameManager* gm = GameManager::instance.get()) gm->PauseAfterAdShowFun();
  });
  d.setContinuation(5, [](Engine&) {
    if (GameManager* gm = GameManager::instance.get()) gm->FailTimeAfterAdsShowFun();
  });
  d.setContinuation(6, [](Engine&) {
    if (GameManager* gm = GameManager::instance.get()) gm->FailLevelAfterAdShowFun();
  });
  d.setContinuation(7, [](Engine&) {
    if (GameManager* gm = GameManager::instance.get()) gm->CompleteAfterAdsShowFun();
  });
  d.setPayout(1, [](Engine&) {
    if (GameManager* gm = GameManager::instance.get()) gm->NextBtn();
  });
  d.setPayout(2, [](Engine&) {
    if (GameManager* gm = GameManager::instance.get()) gm->ExteraTimeBtnFuntion();
  });
  // Continuation 0 (exit confirmation) and payouts 0, 3 and 4 arrive with the
  // menu and selection screens.
  return d;
}

bool AdDispatch::run(const std::map<int, Action>& table, int code, Engine& engine) {
  auto it = table.find(code);
  if (it == table.end() || !it->second) return false;
  it->second(engine);
  return true;
}

}  // namespace rr
