#pragma once
// The bike's own crash detector, on the bike's main body (below the bike
// controller). When the body hits anything that is not part of a bike, or
// enters water, the bike crashes: the finish is closed, the motor falls
// silent, the rider is released as a ragdoll and the bike's constraints are
// lifted; the ride then fails 3 s later, as after the rider's own crash. It
// shares the controller's `crash` flag with the rider's body trigger, so
// whichever crashes first keeps the other from crashing again.
// It also sets rolling drums sounding and knocks breakable objects away.

#include "platform/core/Component.h"

namespace rr {

class GameObject;
class Motorcycle_Controller;

class player : public BehaviourOf<player> {
 public:
  static void declare(Operations<player>& ops);

  static Ref<player> instance;  // kept for content that names it; nothing sets it

  // Ends the level as failed: the delayed call "Failed" 3 s after the bike's
  // crash, and scene content.
  void Failed();
  // The bike's crash sequence, for what ends a ride from outside the bike
  // (a bike that has fallen out of the world). Nothing once a crash has run.
  void crashNow();

  void onContactBegin(const Collision& contact) override;
  void onTriggerEnter(Collider& other) override;
  void onDestroyed() override;

 private:
  // True when `other` is fatal for the bike now: no crash yet, not part of a
  // bike (its root's name has no "Bike"), not the carrier the bike is riding
  // on, and not rolling drums.
  bool crashesOn(const GameObject& other) const;
  // True while the bike is a child of `other`: a carrier's deck that took it
  // on board (the bike's frame may settle onto the deck as it boards).
  bool carriedBy(const GameObject& other) const;
  void bikeCrash();
  void knockAway(GameObject& breakable);
};

}  // namespace rr
