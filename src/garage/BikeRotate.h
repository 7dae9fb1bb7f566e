#pragma once
// A turntable of models shown one at a time: the current one slides in (its
// CarAnimation is switched off and on again, which replays the slide from its
// starting point) and spins slowly about its own vertical axis; the others get
// their heading reset, so each model starts from the same heading every time
// it comes back. `Right` steps to the lower index, `Left` to the higher one.

#include <vector>

#include "platform/core/Component.h"

namespace rr {

class GameObject;

class BikeRotate : public BehaviourOf<BikeRotate> {
 public:
  static void declare(Operations<BikeRotate>& ops);

  float rotateSpeed = 10;              // degrees per second
  std::vector<Ref<GameObject>> bikes;  // each carries a CarAnimation
  int currentBike = 0;                 // the shown model; content sets the start

  void Right();
  void Left();
  void DisableAll();
  // Resets the heading of every model but the current one; `current` is not used.
  void ActiveCurrentBike(int current);

  void onStart() override;
  void onFrame() override;

 private:
  void slideInCurrent();
  GameObject* current() const;
};

}  // namespace rr
