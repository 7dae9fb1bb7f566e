#pragma once
// The bike garage ("Garage"): pages through the bike models, one active at a
// time, shows "Free" for an owned bike or its price (bike i costs i × 10000
// coins), buys the shown bike with coins and commits an owned one for the
// ride ("BikeNumber") on the way to the rider garage. Bike 0 is always owned.
//
// `Bikes` is in bike-template order: both are indexed by "BikeNumber".

#include <vector>

#include "platform/core/Component.h"

namespace rr {

class GameObject;
class CoinShortfallNotice;
class CoinShortfallNotice;
class Text;

class GarageMannager : public BehaviourOf<GarageMannager> {
 public:
  static void declare(Operations<GarageMannager>& ops);

  static constexpr int kPricePerIndex = 10000;  // coins per bike index

  std::vector<Ref<GameObject>> Bikes;  // one model per bike; exactly one active
  Ref<GameObject> MyCamera;            // turned slowly about its own vertical axis
  Ref<GameObject> BuyBtn;
  Ref<GameObject> BikePrice;  // the price display group
  Ref<GameObject> SelectBtn;
  Ref<Text> PriceText;       // "Free" or the price
  Ref<Text> TotalCoinsText;  // the coin balance, every frame
  Ref<CoinShortfallNotice> ShortOfCoins;  // says why BUY did nothing
  float rotateSpeed = 10;    // degrees per second

  void LeftBtnFuntion();    // previous bike, wrapping
  void RightBtnFunction();  // next bike, wrapping
  // Buys the shown bike when the coins cover its price; never leaves the
  // balance below zero and never charges for a bike already owned.
  void BuyBtnFunction();
  void SelectBikeBtn();    // commits the shown bike, if owned, and opens "HumanGarage"
  void BackBtnFunction();  // "Menu"; the committed bike stays
  void OnClickBtnSoundFunction();
  void LockSystem();
  void disable_all();

  void onStart() override;
  void onFrame() override;

 private:
  bool owned(int index) const;
  // The shown bike ("BikeValue"), kept within `Bikes`.
  int shownBike() const;
  void show(int bike);
};

}  // namespace rr
