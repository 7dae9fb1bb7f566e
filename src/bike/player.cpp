/*
 * Ends the ride when the object carrying this behaviour hits something fatal or enters water.
 * Contacts and triggers are judged by crashesOn; bikeCrash then silences the motor, records the
 * crash in the controller's static flags, claims the ending, cuts the rider's joints and frees the
 * bike's bodies. The crash flag is shared, so once it is set further hits start no second crash.
 * The level is reported as failed only after a delay, through an invoked call to Failed.
 */
#include "bike/player.h"

#include <string>

#include "bike/Motorcycle_Controller.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/prefs/Preferences.h"
#include "session/BodyTrigger.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/OverAllGameMannager.h"

namespace rr {

Ref<player> player::instance;

namespace {

constexpr float kBreakableMass = 100;
constexpr Vector3 kBreakableImpulse{10000, 0, 0};  // N·s along +x
constexpr float kBreakableLifetime = 5;            // s
constexpr float kFailDelay = 3;                    // s from the crash to "Failed"

const GameObject& rootOf(const GameObject& o) {
  const Transform* t = &o.transform();
  while (t->parent()) t = t->parent();
  return t->gameObject();
}

}  // namespace

void player::declare(Operations<player>& ops) { ops.add("Failed", &player::Failed); }

void player::Failed() {
  if (GameManager* gm = GameManager::instance.get()) gm->call("levelFailed");
}

void player::crashNow() {
  if (!Motorcycle_Controller::crash) bikeCrash();
}

// A delayed call still pending must not outlive this object.
void player::onDestroyed() { cancelInvoke("Failed"); }

// Walks up from the parent, so it tells whether the other object is an ancestor of this one; the
// object itself is not tested.
bool player::carriedBy(const GameObject& other) const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &other) return true;
  return false;
}

// An object whose topmost ancestor has "Bike" in its name, such as "Bike3", is not fatal, which
// keeps the bike's own parts from crashing it. The match is case-sensitive.
bool player::crashesOn(const GameObject& other) const {
  return !Motorcycle_Controller::crash && !carriedBy(other) &&
         rootOf(other).name().find("Bike") == std::string::npos &&
         !other.compareTag("RollingDrums");
}

void player::onContactBegin(const Collision& contact) {
  GameObject* other = contact.gameObject;
  if (!other) return;
  log().info(gameObject().name() + " is in collision with " + other->name());
  if (crashesOn(*other)) {
    bikeCrash();
  } else if (other->compareTag("RollingDrums")) {
    if (auto* sound = other->getComponent<AudioSource>()) sound->play();
  }
  // Tested apart from the crash, so one contact with a breakable can both crash the bike and knock
  // the object away.
  if (other->compareTag("Breakable")) knockAway(*other);
}

void player::onTriggerEnter(Collider& other) {
  GameObject& volume = other.gameObject();
  if (!volume.compareTag("Water")) return;
  log().info(gameObject().name() + " is in collision with " + volume.name());
  if (crashesOn(volume)) bikeCrash();
}

void player::knockAway(GameObject& breakable) {
  // On a new Rigidbody of mass 100, the impulse of 10000 N·s gives 100 m/s along +x. An object
  // that already has one gets no push and is only destroyed after the delay.
  if (!breakable.getComponent<Rigidbody>()) {
    auto& rb = breakable.addComponent<Rigidbody>();
    rb.setMass(kBreakableMass);
    rb.addForce(kBreakableImpulse, ForceMode::kImpulse);
  }
  world().destroy(breakable, kBreakableLifetime);
}

void player::bikeCrash() {
  if (const LevelManager* lm = LevelManager::inst.get()) {
    const int stage = prefs().getInt("MyStage");
    // A stage outside the list, or an empty entry in it, returns before the crash flag is set, so
    // a later hit runs these checks again. Without a LevelManager the crash goes ahead.
    if (stage < 0 || static_cast<size_t>(stage) >= lm->completeObject.size()) return;
    GameObject* finishObject = lm->completeObject[static_cast<size_t>(stage)].get();
    if (!finishObject) return;
    // With its box off, the finish object can no longer be touched through it by the crashed bike.
    if (auto* box = finishObject->getComponent<BoxCollider>()) box->setEnabled(false);
  }

  Motorcycle_Controller* c = gameObject().getComponentInParent<Motorcycle_Controller>(true);
  if (!c) return;
  if (Rigidbody* body = c->body.get()) {
    if (auto* motor = body->gameObject().getComponent<AudioSource>()) {
      motor->setVolume(0);
      motor->setEnabled(false);
    }
  }

  Motorcycle_Controller::crash = true;
  if (GameManager* gm = GameManager::instance.get()) {
    if (gm->HUDPanel) gm->HUDPanel->setActive(false);
    gm->isCompleted = true;
    // The ride fails as after the rider's own crash: the clock stops and the
    // fail panel follows. After the finish the ride keeps that ending.
    if (prefs().getInt("MyMode") == 1)
      if (OverAllGameMannager* clock = OverAllGameMannager::OA_GM.get()) {
        clock->GameStart = false;
        clock->Timmer = false;
      }
    // Failed is scheduled only if the claim succeeds; when it is refused, the rider is still
    // released below.
    if (gm->claimEnding(GameManager::Ending::kCrashed)) invoke("Failed", kFailDelay);
  }

  // Each joint only while it still exists; destroying at once lets the rider
  // fall in this very step.
  World& w = world();
  if (HingeJoint* j = c->leftHand.get()) w.destroyImmediate(*j);
  if (HingeJoint* j = c->rightHand.get()) w.destroyImmediate(*j);
  if (HingeJoint* j = c->leftFoot.get()) w.destroyImmediate(*j);
  if (HingeJoint* j = c->rightFoot.get()) w.destroyImmediate(*j);
  if (ConfigurableJoint* j = c->hips.get()) w.destroyImmediate(*j);

  if (PhysicsWorld* physics = engine().system<PhysicsWorld>()) {
    // Passing false ends the ignoring, so the released rider and the bike can collide with each
    // other.
    physics->ignoreLayerCollision(layerFromName("Motorcycle"), layerFromName("Ragdoll"), false);
    for (const Ref<Rigidbody>* part : {&c->body, &c->frontFork, &c->frontWheel, &c->rearFork, &c->rearWheel})
      if (Rigidbody* rb = part->get()) {
        // Constraints held during the ride are lifted, so that the parts can tumble freely about
        // every axis.
        rb->setConstraints(RigidbodyConstraints::kNone);
        rb->setFreezeRotation(false);
      }
    Motorcycle_Controller::crashed = true;
    Motorcycle_Controller::isControllable = false;
  }

  BodyTrigger* rider = c->gameObject().getComponentInChildren<BodyTrigger>(true);
  // A bike without a BodyTrigger has crashed fully by now and only goes without these sounds.
  if (!rider) return;
  for (const Ref<AudioSource>* s : {&rider->bonesCrackSC, &rider->hitSC, &rider->oohCrowdSC})
    if (AudioSource* source = s->get()) source->play();
}

}  // namespace rr
