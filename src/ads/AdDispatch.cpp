/*
 * Fills the two code-to-action tables that decide what follows an advert, and looks codes up in
 * them. An action that needs a screen fetches it through that screen's static handle when it runs,
 * not when the table is built, so a table stays usable across scene loads. The scene-loading
 * actions capture nothing either and work on the engine handed to run().
 */
#include "ads/AdDispatch.h"

#include <string>

#include "frontend/LevelModeMannager.h"
#include "frontend/MainMenu.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"

namespace rr {

AdDispatch AdDispatch::standard() {
  AdDispatch d;
  d.setContinuation(0, [](Engine&) {
    if (MainMenu* menu = MainMenu::MM_Instance.get()) menu->ExitAfterAdsShowFun();
  });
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
  // Payout codes are numbered apart from continuations: payout 1 skips a stage, while continuation
  // 1 loads a level scene.
  d.setPayout(1, [](Engine&) {
    if (GameManager* gm = GameManager::instance.get()) gm->NextBtn();
  });
  d.setPayout(2, [](Engine&) {
    if (GameManager* gm = GameManager::instance.get()) gm->ExteraTimeBtnFuntion();
  });
  d.setPayout(0, [](Engine&) {
    if (MainMenu* menu = MainMenu::MM_Instance.get()) menu->GetRewardForFreeCoins();
  });
  d.setPayout(3, [](Engine&) {
    if (LevelModeMannager* screen = LevelModeMannager::LM_Instance.get()) screen->BuyStageBtnFunction();
  });
  d.setPayout(4, [](Engine&) {
    if (LevelModeMannager* screen = LevelModeMannager::LM_Instance.get()) screen->BuyModeBtnFunction();
  });
  return d;
}

// An empty Action is turned away like an unknown code, because calling an empty std::function
// throws. True means that an action ran, not that its screen was live.
bool AdDispatch::run(const std::map<int, Action>& table, int code, Engine& engine) {
  auto it = table.find(code);
  if (it == table.end() || !it->second) return false;
  it->second(engine);
  return true;
}

}  // namespace rr
