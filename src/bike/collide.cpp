/*
 * Turns wheel contacts into the ground or air state of the player's bike, and sets off the
 * reactions of tagged level objects that a wheel touches. Continuing contacts raise a flag per
 * wheel and ended ones lower it; the trackers share these two static flags, so the bike is marked
 * airborne only when neither is raised. Beginning contacts are sorted by the other object's tag,
 * while leaving a contact or a trigger volume deals with breakables and the helicopter.
 */
#include "bike/collide.h"

#include <string>

#include "bike/Motorcycle_Controller.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "session/GameManager.h"

namespace rr {

bool collide::isFrontWheel = true;
bool collide::isrearWheel = true;

namespace {

Animator* animatorOfChild(Transform* parent, int index) {
  Transform* child = parent ? parent->child(index) : nullptr;
  return child ? child->gameObject().getComponent<Animator>() : nullptr;
}

}  // namespace

bool collide::isFront() const { return gameObject().name().find("front") != std::string::npos; }
bool collide::isRear() const { return gameObject().name().find("rear") != std::string::npos; }

Motorcycle_Controller* collide::playerBike() {
  const GameManager* gm = GameManager::instance.get();
  GameObject* bike = gm ? gm->playerBike.get() : nullptr;
  return bike ? bike->getComponent<Motorcycle_Controller>() : nullptr;
}

// A new bike starts with its ground state unknown rather than "both wheels
// down": left at true from an earlier ride, the flags would keep the bike from
// being marked on the ground (and the jump from working) until a wheel had
// first left the ground. Cleared here, the first continuing contact marks it.
void collide::onStart() { isFrontWheel = isrearWheel = false; }

// ---- contacts ---------------------------------------------------------------

void collide::onContactBegin(const Collision& contact) {
  GameObject* other = contact.gameObject;
  if (!other) return;
  if (other->compareTag("punch")) {
    punch(contact);
  } else if (other->compareTag("jumpingBall")) {
    jumpingBall();
  } else if (other->compareTag("DontFail")) {
    if (auto* box = other->getComponent<BoxCollider>()) box->setEnabled(false);
    if (auto* sound = other->getComponent<AudioSource>()) sound->play();
  } else if (other->compareTag("RollingDrums")) {
    if (auto* sound = other->getComponent<AudioSource>()) sound->play();
  }
}

// Starts the Animators on the first two children of the punch's parent, then calls the
// controller's stable point and switches the hit collider off, so that it cannot strike again
// until the routine brings it back. The first missing Animator or controller ends the sequence,
// leaving the collider on.
void collide::punch(const Collision& contact) {
  GameObject& punchObject = *contact.gameObject;
  Transform* parent = punchObject.transform().parent();
  Animator* first = animatorOfChild(parent, 0);
  if (!first) return;
  first->setEnabled(true);
  Animator* second = animatorOfChild(parent, 1);
  if (!second) return;
  second->setEnabled(true);
  if (!Motorcycle_Controller::instance) return;
  Motorcycle_Controller::instance->CallingStablePoint();
  if (contact.collider) contact.collider->setEnabled(false);
  startRoutine(InvokerFunction(&punchObject));
}

Routine collide::InvokerFunction(Ref<GameObject> gam) {
  // 1.5 s counted in physics steps: the plate comes back after the same step
  // at every drawing rate.
  for (int i = 0; i <= 75; ++i) co_await wait::physicsStep();
  // The punch object may have been destroyed during the wait, so the reference is tested again
  // before use.
  if (!gam) co_return;
  if (Animator* second = animatorOfChild(gam->transform().parent(), 1)) second->setEnabled(false);
  if (auto* c = gam->getComponent<Collider>()) c->setEnabled(true);
}

void collide::jumpingBall() {
  auto* bike = gameObject().getComponentInParent<Motorcycle_Controller>();
  if (!bike || !bike->body) return;
  // Old motion is cleared first, so that the launch does not depend on the arrival speed: a body
  // of mass 50, taken alone, would leave at (1, 3, 0).
  bike->body->setVelocity(Vector3::zero());
  if (bike->rearWheel) bike->rearWheel->setAngularVelocity(Vector3::zero());
  bike->body->addForce({50, 150, 0}, ForceMode::kImpulse);
}

void collide::onContactStay(const Collision& /*contact*/) {
  if (isFront()) isFrontWheel = true;
  if (isRear()) isrearWheel = true;
  // With both flags false, a rear wheel's contact makes them false and true, and the bike is
  // marked on the ground. When the front wheel joins in, both are true and the marking is already
  // done.
  if (isFrontWheel && isrearWheel) return;
  if (Motorcycle_Controller* bike = playerBike()) {
    bike->onGround = true;
    bike->inAir = false;
  }
}

void collide::onContactEnd(const Collision& contact) {
  if (contact.gameObject && contact.gameObject->compareTag("Breakable") && isRear())
    breakApart(*contact.gameObject);
  if (isFront()) isFrontWheel = false;
  if (isRear()) isrearWheel = false;
  // In a wheelie the front flag is false and the rear one true, so the bike still counts as on the
  // ground.
  if (isFrontWheel || isrearWheel) return;
  if (Motorcycle_Controller* bike = playerBike()) {
    bike->onGround = false;
    bike->inAir = true;
  }
}

// ---- trigger volumes --------------------------------------------------------

void collide::onTriggerExit(Collider& other) {
  GameObject& volume = other.gameObject();
  if (volume.compareTag("Breakable") && isRear()) {
    breakApart(volume);
    return;
  }
  if (!volume.compareTag("heliTakeAway") || !isRear()) return;
  // Once the rear wheel has left, the box turns from a trigger into a solid collider.
  if (auto* box = volume.getComponent<BoxCollider>()) box->setTrigger(false);
  Transform* parent = volume.transform().parent();
  Transform* helicopter = parent ? parent->parent() : nullptr;
  if (Animator* anim = helicopter ? helicopter->gameObject().getComponent<Animator>() : nullptr)
    anim->setEnabled(true);
  if (Motorcycle_Controller::instance) Motorcycle_Controller::instance->FalseEveryButton();
}

void collide::breakApart(GameObject& object) {
  // An object that already has a Rigidbody keeps its own mass; either way it is destroyed 2 s
  // later.
  if (!object.getComponent<Rigidbody>()) object.addComponent<Rigidbody>().setMass(1000);
  world().destroy(object, 2);
}

}  // namespace rr
