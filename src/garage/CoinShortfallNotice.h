#pragma once
// A short line over a garage's buy button when the balance does not cover the
// price: "Not enough coins: 150 more needed", shown for a few seconds. The
// behaviour sits on an object that stays active; `box` is what appears.

#include "platform/core/Component.h"

namespace rr {

class Text;

class CoinShortfallNotice : public BehaviourOf<CoinShortfallNotice> {
 public:
  Ref<GameObject> box;
  Ref<Text> message;
  float showSeconds = 2.5f;

  // Shows how many coins are missing (more than 0).
  void Show(int missing);

  void onStart() override;
  void onFrame() override;

 private:
  float left_ = 0;
};

}  // namespace rr
