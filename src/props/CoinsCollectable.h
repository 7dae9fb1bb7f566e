#pragma once
// A coin: when the Player collider enters it, 10 coins go to "TotalCoins"
// at once (they stay counted whatever the ride's outcome), the checkpoint
// sound plays and the coin's object is destroyed. Coins come back only with
// the level loaded anew.

#include "platform/core/Component.h"

namespace rr {

class CoinsCollectable : public BehaviourOf<CoinsCollectable> {
 public:
  static constexpr int kCoinValue = 10;

  void onTriggerEnter(Collider& other) override;

 private:
  bool collected_ = false;  // the destroy is deferred: one coin pays once
};

}  // namespace rr
