/*
 * Runs the bike screen from the preferences store instead of from members: kBikeValue holds the
 * bike on view, kBikeNumber the committed one, and a key per bike its lock. Paging reads the shown
 * index, hides the models, then activates and stores the new one and refreshes the buttons. Buying
 * and selecting look up the shown bike again and check ownership themselves, so they do not depend
 * on which buttons are visible.
 */
#include "garage/GarageMannager.h"

#include <string>

#include "ads/MyAdmobAds_Manager.h"
#include "frontend/MyMusicMannager.h"
#include "garage/CoinShortfallNotice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Text.h"
#include "session/PrefKeys.h"

namespace rr {

namespace {

void setActive(const Ref<GameObject>& object, bool active) {
  if (object) object->setActive(active);
}

void setText(const Ref<Text>& label, std::string text) {
  if (label) label->setText(std::move(text));
}

}  // namespace

// Index 0 is owned from the start, even before the first lock refresh has stored it.
bool GarageMannager::owned(int index) const {
  return index == 0 || keys::isUnlocked(prefs().getInt(keys::lockedBike(index)));
}

void GarageMannager::declare(Operations<GarageMannager>& ops) {
  ops.add("LeftBtnFuntion", &GarageMannager::LeftBtnFuntion)
      .add("RightBtnFunction", &GarageMannager::RightBtnFunction)
      .add("BuyBtnFunction", &GarageMannager::BuyBtnFunction)
      .add("SelectBikeBtn", &GarageMannager::SelectBikeBtn)
      .add("BackBtnFunction", &GarageMannager::BackBtnFunction)
      .add("OnClickBtnSoundFunction", &GarageMannager::OnClickBtnSoundFunction)
      .add("LockSystem", &GarageMannager::LockSystem)
      .add("disable_all", &GarageMannager::disable_all);
}

// Falls back to 0 for an index outside the list, which includes an empty list. Code that indexes
// Bikes with the result must therefore check for emptiness first.
int GarageMannager::shownBike() const {
  const int stored = prefs().getInt(keys::kBikeValue);
  if (stored >= 0 && static_cast<size_t>(stored) < Bikes.size()) return stored;
  return 0;
}

void GarageMannager::onStart() {
  int chosen = prefs().getInt(keys::kBikeNumber);
  // Only the shown index is corrected; the bad value stays in kBikeNumber until a bike is
  // selected.
  if (chosen < 0 || static_cast<size_t>(chosen) >= Bikes.size()) {
    log().error("GarageMannager: no bike " + std::to_string(chosen) + " (" +
                std::to_string(Bikes.size()) + " in the garage); showing bike 0");
    chosen = 0;
  }
  // The garage opens on the committed bike, not on the last one viewed. This write must come
  // before LockSystem(), which reads the shown bike back from the store.
  prefs().setInt(keys::kBikeValue, chosen);
  if (!Bikes.empty()) setActive(Bikes[static_cast<size_t>(chosen)], true);
  engine().mutableTime().setTimeScale(1);
  LockSystem();
  if (MyAdmobAds_Manager* ads = MyAdmobAds_Manager::Instance.get()) ads->ShowGamePlayAdmobBanner();
}

void GarageMannager::onFrame() {
  // Reading the balance here lets a purchase appear without BuyBtnFunction() updating the label.
  setText(TotalCoinsText, std::to_string(prefs().getInt(keys::kTotalCoins)));
  if (MyCamera) MyCamera->transform().rotate({0, rotateSpeed * time().deltaTime(), 0});
}

void GarageMannager::LockSystem() {
  // Keeps the stored lock of bike 0 in agreement with owned(), which treats index 0 as owned
  // regardless.
  prefs().setInt(keys::lockedBike(0), keys::kUnlocked);
  const int v = shownBike();
  if (owned(v)) {
    setActive(SelectBtn, true);
    setActive(BuyBtn, false);
    setText(PriceText, "Free");
  } else {
    // A purchase hides the price group, so it has to be switched on again for the next locked
    // bike.
    setActive(BikePrice, true);
    setText(PriceText, std::to_string(v * kPricePerIndex));
    setActive(BuyBtn, true);
    setActive(SelectBtn, false);
  }
}

void GarageMannager::disable_all() {
  for (const Ref<GameObject>& bike : Bikes) setActive(bike, false);
}

void GarageMannager::show(int bike) {
  // There is no bounds check here: the caller must pass a valid index into a non-empty list. The
  // index is stored before LockSystem() so that the buttons match the new bike.
  setActive(Bikes[static_cast<size_t>(bike)], true);
  prefs().setInt(keys::kBikeValue, bike);
  LockSystem();
}

void GarageMannager::RightBtnFunction() {
  if (Bikes.empty()) return;
  const int n = static_cast<int>(Bikes.size());
  const int v = shownBike();
  disable_all();
  // With five bikes, 3 goes to 4 and 4 wraps to 0.
  show(v < n - 1 ? v + 1 : 0);
}

void GarageMannager::LeftBtnFuntion() {
  if (Bikes.empty()) return;
  const int n = static_cast<int>(Bikes.size());
  const int v = shownBike();
  disable_all();
  // With five bikes, 1 goes to 0 and 0 wraps to 4.
  show(v > 0 ? v - 1 : n - 1);
}

void GarageMannager::BuyBtnFunction() {
  const int v = shownBike();
  // A second press after a purchase ends here, so the price is not taken twice.
  if (owned(v)) return;
  const int price = v * kPricePerIndex;
  const int coins = prefs().getInt(keys::kTotalCoins);
  if (coins < price) {
    // With 25000 coins and bike 4 at 40000, the notice reports 15000 missing.
    if (CoinShortfallNotice* notice = ShortOfCoins.get()) notice->Show(price - coins);
    return;
  }
  {
    // The inner braces end the group's lifetime right after the two writes, before the buttons
    // change.
    PrefsGroup purchase(prefs());  // the coins go only with the bike
    prefs().setInt(keys::kTotalCoins, coins - price);
    prefs().setInt(keys::lockedBike(v), keys::kUnlocked);
  }
  setActive(SelectBtn, true);
  setActive(BikePrice, false);
  setActive(BuyBtn, false);
}

void GarageMannager::SelectBikeBtn() {
  const int v = shownBike();
  if (!owned(v)) return;  // only an owned bike rides
  // onStart() reads this key on the next visit, so the garage reopens on this bike.
  prefs().setInt(keys::kBikeNumber, v);
  scenes().load("HumanGarage");
}

void GarageMannager::BackBtnFunction() {
  scenes().load("Menu");
}

void GarageMannager::OnClickBtnSoundFunction() {
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get()) music->ClickSoundBtnFunction();
}

}  // namespace rr
