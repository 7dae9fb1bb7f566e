#pragma once
// The wheel contact tracker, on both wheels of every bike. From the wheels'
// contacts it keeps the player's bike marked on the ground or in the air, and
// it carries out what a wheel does to a few tagged level objects: punching
// obstacles, jumping balls, breakables, objects that must not fail the ride,
// rolling drums and the helicopter that takes the bike away.
//
// A wheel is recognised by its object's name: "front" marks the front wheel,
// "rear" the rear one (case-sensitive; a name may contain both).

#include "platform/core/Component.h"

namespace rr {

class GameObject;
class Motorcycle_Controller;

class collide : public BehaviourOf<collide> {
 public:
  // Shared by both wheels of every bike; cleared when a wheel's tracker starts.
  static bool isFrontWheel;  // the front wheel is in a continuing contact
  static bool isrearWheel;   // the rear wheel is in a continuing contact

  // Started on a punch hit: 1.5 s later the punch's second sibling stops
  // animating and the punch's collider comes back.
  Routine InvokerFunction(Ref<GameObject> gam);

  void onStart() override;
  void onContactBegin(const Collision& contact) override;
  void onContactStay(const Collision& contact) override;
  void onContactEnd(const Collision& contact) override;
  void onTriggerExit(Collider& other) override;

 private:
  bool isFront() const;
  bool isRear() const;
  // The controller of the level's player's bike, or null.
  static Motorcycle_Controller* playerBike();
  void punch(const Collision& contact);
  void jumpingBall();
  void breakApart(GameObject& object);
};

}  // namespace rr
