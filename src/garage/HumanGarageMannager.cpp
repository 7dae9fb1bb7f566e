/*
 * Runs the rider screen from the preferences store: kCharctarValue holds the rider on view,
 * kCharctarNumber the committed one. Paging takes the riders off stage, stores the new index,
 * refreshes the buttons and brings the new rider on, with the others' headings reset. Riders come
 * and go by their slide and dance, not by activating objects. Selecting commits the rider, notes
 * this garage in the session object as the previous screen and moves on to the level modes.
 */
#include "garage/HumanGarageMannager.h"

#include <string>

#include "ads/MyAdmobAds_Manager.h"
#include "frontend/MyMusicMannager.h"
#include "garage/CoinShortfallNotice.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Text.h"
#include "props/CarAnimation.h"
#include "session/OverAllGameMannager.h"
#include "session/PrefKeys.h"

namespace rr {

namespace {

void setActive(const Ref<GameObject>& object, bool active) {
  if (object) object->setActive(active);
}

void setText(const Ref<Text>& label, std::string text) {
  if (label) label->setText(std::move(text));
}

// Slide and dance together: on brings the rider onto the stage dancing, off
// puts it back at its starting point standing still.
void onStage(GameObject* rider, bool on) {
  // The slide and the animator are each optional; a rider with just one of them still gets that
  // part switched.
  if (!rider) return;
  if (CarAnimation* slide = rider->getComponent<CarAnimation>()) slide->setEnabled(on);
  if (Animator* animator = rider->getComponent<Animator>()) animator->setBool("Dance", on);
}

}  // namespace

// Index 0 is owned from the start, even before the first lock refresh has stored it.
bool HumanGarageMannager::owned(int index) const {
  return index == 0 || keys::isUnlocked(prefs().getInt(keys::lockedCharctar(index)));
}

void HumanGarageMannager::declare(Operations<HumanGarageMannager>& ops) {
  ops.add("Right", &HumanGarageMannager::Right)
      .add("Left", &HumanGarageMannager::Left)
      .add("BuyBtnFunction", &HumanGarageMannager::BuyBtnFunction)
      .add("SelectBikeBtn", &HumanGarageMannager::SelectBikeBtn)
      .add("BackBtnFunction", &HumanGarageMannager::BackBtnFunction)
      .add("OnClickBtnSoundFunction", &HumanGarageMannager::OnClickBtnSoundFunction)
      .add("LockSystem", &HumanGarageMannager::LockSystem)
      .add("DisableAll", &HumanGarageMannager::DisableAll)
      .add("ActiveCurrentBike", &HumanGarageMannager::ActiveCurrentBike);
}

// Gives 0 for an index outside the list, even when the list is empty, so an emptiness check is
// needed before indexing with it.
int HumanGarageMannager::shownRider() const {
  const int stored = prefs().getInt(keys::kCharctarValue);
  if (stored >= 0 && static_cast<size_t>(stored) < MyCharctars.size()) return stored;
  return 0;
}

void HumanGarageMannager::onStart() {
  int chosen = prefs().getInt(keys::kCharctarNumber);
  // The committed number is left as stored; the fallback affects just the rider on view.
  if (chosen < 0 || static_cast<size_t>(chosen) >= MyCharctars.size()) {
    log().error("HumanGarageMannager: no rider " + std::to_string(chosen) + " (" +
                std::to_string(MyCharctars.size()) + " in the garage); showing rider 0");
    chosen = 0;
  }
  // LockSystem() and ActiveCurrentBike() below read the shown rider from the store, so it has to
  // be written first.
  prefs().setInt(keys::kCharctarValue, chosen);
  // Switching the whole list off first takes the chosen rider's slide from off to on in bringOn(),
  // which starts it afresh.
  DisableAll();
  LockSystem();
  bringOn(chosen);
  ActiveCurrentBike(chosen);
  if (MyAdmobAds_Manager* ads = MyAdmobAds_Manager::Instance.get()) {
    ads->HideLargeAdmobBanner();
    ads->ShowGamePlayAdmobBanner();
  }
}

void HumanGarageMannager::onFrame() {
  setText(TotalCoinsText, std::to_string(prefs().getInt(keys::kTotalCoins)));
  // This check must precede the indexing, because shownRider() returns 0 for an empty list.
  if (MyCharctars.empty()) return;
  if (GameObject* rider = MyCharctars[static_cast<size_t>(shownRider())].get())
    rider->transform().rotate({0, rotateSpeed * time().deltaTime(), 0});
}

void HumanGarageMannager::DisableAll() {
  for (const Ref<GameObject>& rider : MyCharctars) onStage(rider.get(), false);
}

void HumanGarageMannager::bringOn(int rider) {
  // The range check covers onStart(), which passes 0 even when there are no riders.
  if (rider >= 0 && static_cast<size_t>(rider) < MyCharctars.size())
    onStage(MyCharctars[static_cast<size_t>(rider)].get(), true);
}

// Keeps the write and the button refresh together in the order they need: LockSystem() looks up
// the shown rider from the value just stored.
void HumanGarageMannager::store(int rider) {
  prefs().setInt(keys::kCharctarValue, rider);
  LockSystem();
}

void HumanGarageMannager::LockSystem() {
  // Brings the stored lock of rider 0 into line with owned(), which counts index 0 as owned
  // without reading it.
  prefs().setInt(keys::lockedCharctar(0), keys::kUnlocked);
  const int v = shownRider();
  if (owned(v)) {
    setActive(SelectBtn, true);
    setActive(BuyBtn, false);
    setText(PriceText, "Free");
  } else {
    // The group may still be hidden from an earlier purchase, so a locked rider switches it back
    // on.
    setActive(BikePrice, true);
    // The price is the same for each locked rider and does not grow with the index.
    setText(PriceText, std::to_string(kPrice));
    setActive(BuyBtn, true);
    setActive(SelectBtn, false);
  }
}

void HumanGarageMannager::Right() {
  if (MyCharctars.empty()) return;
  DisableAll();
  const int n = static_cast<int>(MyCharctars.size());
  const int v = shownRider();
  // With six riders, 4 goes to 5 and 5 wraps to 0.
  const int next = v < n - 1 ? v + 1 : 0;
  store(next);
  bringOn(next);
  ActiveCurrentBike(next);
}

void HumanGarageMannager::Left() {
  if (MyCharctars.empty()) return;
  DisableAll();
  const int n = static_cast<int>(MyCharctars.size());
  const int v = shownRider();
  // With six riders, 1 goes to 0 and 0 wraps to 5.
  const int previous = v > 0 ? v - 1 : n - 1;
  store(previous);
  // Must follow store(): before it, the stored index would still name the outgoing rider, which
  // would keep its turned heading. Its place relative to bringOn() does not affect headings, since
  // the shown rider is skipped.
  ActiveCurrentBike(previous);
  bringOn(previous);
}

void HumanGarageMannager::ActiveCurrentBike(int /*current*/) {
  // The argument is ignored and the stored index decides which rider keeps its heading. If that
  // index lies outside the list, no rider is skipped.
  const int shown = prefs().getInt(keys::kCharctarValue);
  for (size_t i = 0; i < MyCharctars.size(); ++i)
    if (static_cast<int>(i) != shown && MyCharctars[i])
      MyCharctars[i]->transform().setRotation(Quaternion::identity());
}

void HumanGarageMannager::BuyBtnFunction() {
  const int v = shownRider();
  // Stops a repeated press from charging again for a rider just bought.
  if (owned(v)) return;
  const int coins = prefs().getInt(keys::kTotalCoins);
  if (coins < kPrice) {
    // The difference is above 0 in this branch, as Show() expects.
    if (CoinShortfallNotice* notice = ShortOfCoins.get()) notice->Show(kPrice - coins);
    return;
  }
  {
    PrefsGroup purchase(prefs());  // the coins go only with the rider
    // The check above guarantees coins is at least kPrice, so the balance cannot drop below zero.
    prefs().setInt(keys::kTotalCoins, coins - kPrice);
    prefs().setInt(keys::lockedCharctar(v), keys::kUnlocked);
  }
  // Sets the same buttons as the owned branch of LockSystem() and also hides the price group.
  setActive(SelectBtn, true);
  setActive(BikePrice, false);
  setActive(BuyBtn, false);
}

void HumanGarageMannager::SelectBikeBtn() {
  const int v = shownRider();
  if (!owned(v)) return;  // only an owned rider rides
  // The next visit starts from this key; paging alone does not change it.
  prefs().setInt(keys::kCharctarNumber, v);
  setActive(HumanPannel, false);
  // Without a session object the return screen is not recorded, but the scene still loads.
  if (OverAllGameMannager* session = OverAllGameMannager::OA_GM.get())
    session->PreviousScreenForLevelMode = "HumanGarage";
  scenes().load("LevelModes");
}

void HumanGarageMannager::BackBtnFunction() {
  scenes().load("Garage");
}

void HumanGarageMannager::OnClickBtnSoundFunction() {
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get()) music->ClickSoundBtnFunction();
}

}  // namespace rr
