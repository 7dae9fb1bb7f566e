#pragma once
// The rider garage ("HumanGarage"): pages through the rider models, buys the
// shown rider for 10000 coins and commits an owned one ("CharctarNumber") on
// the way to the mode screen, whose back button then returns here. Rider 0 is
// always owned.
//
// Every rider model stays active: the shown one is the one whose CarAnimation
// is on (it slides into place), whose animation controller's "Dance" is true,
// and which turns slowly. `MyCharctars` is in rider-look order, the order the
// ride dresses the bike in.

#include <vector>

#include "platform/core/Component.h"

namespace rr {

class GameObject;
class CoinShortfallNotice;
class CoinShortfallNotice;
class Text;

class HumanGarageMannager : public BehaviourOf<HumanGarageMannager> {
 public:
  static void declare(Operations<HumanGarageMannager>& ops);

  static constexpr int kPrice = 10000;  // coins, every rider not yet owned

  Ref<GameObject> BuyBtn;
  Ref<GameObject> BikePrice;  // the price display group
  Ref<GameObject> SelectBtn;
  Ref<Text> PriceText;          // "Free" or "10000"
  Ref<Text> TotalCoinsText;     // the coin balance, every frame
  Ref<CoinShortfallNotice> ShortOfCoins;  // says why BUY did nothing
  float rotateSpeed = 10;       // degrees per second, the shown rider
  Ref<GameObject> HumanPannel;  // hidden when a rider is selected
  std::vector<Ref<GameObject>> MyCharctars;

  void Right();  // next rider, wrapping
  void Left();   // previous rider, wrapping
  // Buys the shown rider when the coins cover the price; never leaves the
  // balance below zero and never charges for a rider already owned.
  void BuyBtnFunction();
  void SelectBikeBtn();    // commits the shown rider, if owned, and opens "LevelModes"
  void BackBtnFunction();  // "Garage"; the committed rider stays
  void OnClickBtnSoundFunction();
  void LockSystem();
  void DisableAll();
  // Resets the heading of every rider but the shown one; `current` is not used.
  void ActiveCurrentBike(int current);

  void onStart() override;
  void onFrame() override;

 private:
  bool owned(int index) const;
  int shownRider() const;  // "CharctarValue", kept within MyCharctars
  void bringOn(int rider);
  void store(int rider);
};

}  // namespace rr
