/*
 * Turns the rider's trigger contacts into the events of a ride: the tag of the volume entered
 * selects an effect, the finish or, when the tag is unknown, a crash. Finish and crash both go
 * through GameManager::claimEnding, so a ride that already has its ending gets no second one. A
 * crash sets the static Motorcycle_Controller::crash, which blocks further crashes and makes
 * onFrame move the camera in. Push and slow-down volumes act in onTriggerStay, and onTriggerExit
 * ends the tube, camera, gravity and speed effects.
 */
#include "session/BodyTrigger.h"

#include <algorithm>
#include <string>

#include "bike/Motorcycle_Controller.h"
#include "cameras/SmoothFollow.h"
#include "frontend/MyMusicMannager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/OverAllGameMannager.h"

namespace rr {

bool BodyTrigger::finish = false;
Ref<BodyTrigger> BodyTrigger::ins;

namespace {

constexpr float kFailDelay = 3;      // s from the crash to "Failed"
constexpr float kCompleteDelay = 6;  // s from the finish to "levelComplete"
constexpr float kCrashFieldOfView = 40;
constexpr Vector3 kLowGravity{0, -5, 0};

// Looks at the first child alone; the result is null when there is no child or it has no
// Rigidbody, so callers must test it.
Rigidbody* firstChildBody(const GameObject& o) {
  Transform* c = o.transform().child(0);
  return c ? c->gameObject().getComponent<Rigidbody>() : nullptr;
}

// Goes by LevelManager's mainCamera, while MainCameraaLayers may come from a lookup by object
// name; the two need not be the same animator.
Animator* mainCameraAnimator() {
  const LevelManager* lm = LevelManager::inst.get();
  GameObject* cam = lm ? lm->mainCamera.get() : nullptr;
  return cam ? cam->getComponent<Animator>() : nullptr;
}

// Destroys a rider joint at once, so the rider is loose in this very step.
template <class J>
bool destroyJoint(World& world, const Ref<J>& joint) {
  // The result tells crashSequence whether to go on to the next joint.
  J* j = joint.get();
  if (!j) return false;
  world.destroyImmediate(*j);
  return true;
}

}  // namespace

// Delayed and named calls find the methods by these strings, so "Failed" must match the spelling
// used in crashSequence and onDestroyed.
void BodyTrigger::declare(Operations<BodyTrigger>& ops) {
  ops.add("stopsss", &BodyTrigger::stopsss)
      .add("Starts", &BodyTrigger::Starts)
      .add("NormilizeWait", &BodyTrigger::NormilizeWait)
      .add("Level8DownTraining", &BodyTrigger::Level8DownTraining)
      .add("Failed", &BodyTrigger::Failed)
      .add("complete", &BodyTrigger::complete)
      .add("FadingNow", &BodyTrigger::FadingNow)
      .add("PlayDropSound", &BodyTrigger::PlayDropSound);
}

// A tag with neither a branch in onTriggerEnter nor an entry in kKnownTags crashes the rider, so a
// new harmless volume needs one of the two.
bool BodyTrigger::isKnownTag(std::string_view tag) {
  return std::find(std::begin(kKnownTags), std::end(kKnownTags), tag) != std::end(kKnownTags);
}

// The speed added on each physics step inside a volume; zero means the tag does not push. For
// "fly" the factor 3 applies to the sideways part alone: 3.5 up and 0.5 × 3 = 1.5 to the right.
Vector3 BodyTrigger::pushFor(std::string_view tag) {
  if (tag == "fly") return Vector3::up() * 3.5f + Vector3::right() * 0.5f * 3.f;
  if (tag == "flyJungle") return Vector3::up();
  if (tag == "flyleft") return Vector3::up() - Vector3::right() * 0.5f;
  if (tag == "left") return -Vector3::right() * 1.5f;
  if (tag == "right") return Vector3::right() * 1.5f;
  if (tag == "flyDown") return -Vector3::up() * 1.5f;
  return Vector3::zero();
}

// The controller above the rider wins; the shared instance serves when the rider is not below a
// bike. The finish and the crash do without this fallback and look among the parents alone.
Motorcycle_Controller* BodyTrigger::bike() const {
  if (auto* c = gameObject().getComponentInParent<Motorcycle_Controller>(true)) return c;
  return Motorcycle_Controller::instance.get();
}

// ---- lifecycle -------------------------------------------------------------

void BodyTrigger::onCreated() {
  // A reference that is already set is kept; the lookup by name just fills an empty one.
  if (MainCameraaLayers) return;
  if (GameObject* cam = world().find("Main Camera")) MainCameraaLayers = cam->getComponent<Animator>();
}

void BodyTrigger::onStart() {
  // The flag is static and outlives the rider that set it, so each new rider has to clear it.
  finish = false;
  ins = this;

  Transform* above = transform().parent();
  Collider* own = getComponent<Collider>();
  Collider* carrier = above ? above->gameObject().getComponent<Collider>() : nullptr;
  // The rider's collider and that of its direct parent are exempted from each other, so that they
  // do not push apart while the rider is mounted.
  if (PhysicsWorld* physics = engine().system<PhysicsWorld>(); physics && own && carrier)
    physics->ignoreCollision(*own, *carrier);

  // Each clip gets a source of its own, which lets the three crash sounds overlap.
  auto addSource = [this](const std::shared_ptr<AudioClip>& clip) -> AudioSource& {
    auto& s = gameObject().addComponent<AudioSource>();
    s.playOnAwake = false;
    s.spatial = true;  // linear roll-off with distance
    s.clip = clip;
    return s;
  };
  bonesCrackSC = addSource(bonesCrackSound);
  hitSC = addSource(hitSound);
  oohCrowdSC = addSource(oohCrowdSound);
}

void BodyTrigger::onDestroyed() {
  // A crash leaves "Failed" pending for three seconds, and the rider may be destroyed within that
  // time.
  cancelInvoke("Failed");
  // A newer rider may have put itself into ins already; its entry must survive the end of the old
  // one.
  if (ins == this) ins.reset();
}

// ---- entering a volume -----------------------------------------------------

void BodyTrigger::onTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  const std::string& tag = o.tag();
  GameManager* gm = GameManager::instance.get();

  // The chain ends in the crash, so the branches with an empty body matter too: they keep their
  // tags from getting that far.
  if (tag == "Complete") {
    finishSequence();
  } else if (tag == "animatorEnabler" || tag == "animatorEnabler1") {
    if (auto* a = o.getComponent<Animator>()) a->setEnabled(true);
  } else if (tag == "ZoomOut" || tag == "ZoomIn") {
    if (SmoothFollow* follow = SmoothFollow::ins.get()) {
      // Each volume sets one flag and clears the other, so entering "ZoomIn" also ends a zoom-out.
      follow->zoomOut = tag == "ZoomOut";
      follow->zoomIn = tag == "ZoomIn";
    }
  } else if (tag == "controllabletrue" || tag == "controllablefalse") {
  } else if (tag == "DontFail") {
    if (auto* box = o.getComponent<BoxCollider>()) box->setEnabled(false);
  } else if (tag == "DropSound" || tag == "TreeSound" || tag == "BoatingSound" ||
             tag == "WaterRipples" || tag == "StopRipples" || tag == "SketchFab") {
  } else if (tag == "tube") {
    if (auto* r = o.getComponent<MeshRenderer>()) {
      // Saved before the swap, because onTriggerExit puts this material back.
      tubeOpeque = r->sharedMaterial();
      if (gm) r->setSharedMaterial(gm->tubeTransparent);
    }
  } else if (tag == "tutorial") {
    const std::string& n = o.name();
    if ((n == "brake" || n == "tilt" || n == "jump") && gm) {
      gm->isTutorialInProgress = true;
      // With its collider off the volume fires once. This sits inside the check for gm, so an
      // entry without a session does not use the volume up.
      other.setEnabled(false);
    }
  } else if (tag == "rotater") {
    log().info("Rotater ");
    if (auto* box = o.getComponent<BoxCollider>()) box->setEnabled(false);
  } else if (tag == "caveOff") {
    log().info("Cave offf");
  } else if (tag == "rotateroff") {
    Transform* parent = o.transform().parent();
    if (Rigidbody* rb = parent ? firstChildBody(parent->gameObject()) : nullptr) {
      rb->setKinematic(true);
      rb->setKinematic(false);
    }
  } else if (tag == "rotatenow") {
    Transform* c = o.transform().child(0);
    if (auto* a = c ? c->gameObject().getComponent<Animator>() : nullptr) a->setEnabled(true);
  } else if (tag == "boost") {
    if (auto* c = gameObject().getComponentInParent<Motorcycle_Controller>(true)) c->boost = 2.0f;
  } else if (tag == "rigidoff") {
    if (Rigidbody* rb = firstChildBody(o)) rb->setKinematic(false);
  } else if (tag == "cam") {
    if (Animator* a = mainCameraAnimator()) a->setBool("cam", true);
    // Leaving the volume clears the "cam" flag but not this weight; in this class NormilizeWait is
    // what sets layer 1 back to 1.
    if (Animator* layers = MainCameraaLayers.get()) layers->setLayerWeight(1, 0);
  } else if (tag == "RollingDrums") {
    if (auto* sound = o.getComponent<AudioSource>()) sound->play();
  } else if (tag == "gravity") {
    // This changes gravity for the whole physics world, not just for the bike, until the volume is
    // left.
    if (PhysicsWorld* physics = engine().system<PhysicsWorld>()) physics->setGravity(kLowGravity);
  } else if (tag == "stones") {
    if (auto* box = o.getComponent<BoxCollider>()) box->setEnabled(false);
    // A stone that already has a body has been released before and gets no second push. The
    // impulse of 10000 on a mass of 1000 gives a downward speed of 10 at once.
    if (!o.getComponent<Rigidbody>()) {
      auto& rb = o.addComponent<Rigidbody>();
      rb.setMass(1000);
      rb.addForce(Vector3::up() * -10000.f, ForceMode::kImpulse);
    }
  } else if (isKnownTag(tag)) {
    // "Checkpoint", "Breakable" and the push volumes act while the rider stays inside.
  } else {
    crashSequence(o);
  }
}

// ---- the finish ------------------------------------------------------------

void BodyTrigger::finishSequence() {
  // A rider or bike that crashed (or ran out of time) does not finish as well:
  // the first ending is the ride's.
  GameManager* gm = GameManager::instance.get();
  // A refused claim returns before anything is touched, finish included. Without a GameManager the
  // bike is still stopped, but no "levelComplete" follows.
  if (gm && !gm->claimEnding(GameManager::Ending::kFinished)) return;
  finish = true;
  stopsss();
  Motorcycle_Controller::isControllable = false;
  if (auto* c = gameObject().getComponentInParent<Motorcycle_Controller>(true); c && c->rearWheel) {
    // The wheel is locked and its remaining spin cleared, so it no longer drives the bike on.
    c->rearWheel->setFreezeRotation(true);
    c->rearWheel->setAngularVelocity(Vector3::zero());
  }
  if (gm && gm->HUDPanel) gm->HUDPanel->setActive(false);
  stopClockInTimedMode();
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get()) music->FinalPointSoundFunction();
  // The wait belongs to the GameManager, so onDestroyed of the rider does not cancel it as it does
  // "Failed".
  if (gm) gm->invoke("levelComplete", kCompleteDelay);
}

void BodyTrigger::stopClockInTimedMode() {
  if (prefs().getInt("MyMode") != 1) return;
  if (OverAllGameMannager* clock = OverAllGameMannager::OA_GM.get()) {
    clock->GameStart = false;
    clock->Timmer = false;
  }
}

// ---- the crash -------------------------------------------------------------

void BodyTrigger::crashSequence(GameObject& other) {
  // Each group below stops at its first missing piece; the next group still
  // runs. Without the first group (the bike) there is nothing to crash.
  log().info(std::string("In fail condition ") + (Motorcycle_Controller::crash ? "True" : "False"));
  // Nothing in this class clears crash, so later contacts of the tumbling rider end here.
  if (Motorcycle_Controller::crash) return;
  log().info("In fail if ");
  log().info("Name is " + other.name());
  log().info("Tag is " + other.tag());
  // Set ahead of the checks below, so the crash camera starts even when the session or the
  // controller is missing.
  Motorcycle_Controller::crash = true;
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  gm->isCompleted = true;
  Motorcycle_Controller* c = gameObject().getComponentInParent<Motorcycle_Controller>(true);
  if (!c) return;

  // The lambda makes return leave this group alone. If the right hand's joint is missing, for
  // example, the left hand is loose while feet and hips stay attached.
  [&] {
    World& w = world();
    if (!destroyJoint(w, c->leftHand)) return;
    if (!destroyJoint(w, c->rightHand)) return;
    if (!destroyJoint(w, c->leftFoot)) return;
    if (!destroyJoint(w, c->rightFoot)) return;
    destroyJoint(w, c->hips);
  }();

  // Passing false switches collisions between the two layers on, so the loose rider can hit the
  // bike.
  if (PhysicsWorld* physics = engine().system<PhysicsWorld>())
    physics->ignoreLayerCollision(layerFromName("Motorcycle"), layerFromName("Ragdoll"), false);

  [&] {
    // All five bodies must be set: a missing one ends the group before the flags, the HUD and the
    // delayed "Failed" below are reached.
    for (const Ref<Rigidbody>* part : {&c->body, &c->frontFork, &c->frontWheel, &c->rearFork, &c->rearWheel}) {
      Rigidbody* rb = part->get();
      if (!rb) return;
      rb->setConstraints(RigidbodyConstraints::kNone);
      rb->setFreezeRotation(false);
    }
    // Unlike crash, which is set at the contact, crashed waits until the bike's parts have been
    // freed.
    Motorcycle_Controller::crashed = true;
    Motorcycle_Controller::isControllable = false;
    if (!gm->HUDPanel) return;
    gm->HUDPanel->setActive(false);
    if (prefs().getInt("MyMode") == 1) {
      if (!OverAllGameMannager::OA_GM) return;
      stopClockInTimedMode();
    }
    // After the finish (or a time-out) the rider may still tumble, but the
    // ride has its ending already.
    if (gm->claimEnding(GameManager::Ending::kCrashed)) invoke("Failed", kFailDelay);
  }();

  if (Motorcycle_Controller* live = Motorcycle_Controller::instance.get())
    live->is_OverrideControls = false;

  // The sources are made in onStart; a crash before that passes without sound.
  [&] {
    for (const Ref<AudioSource>* s : {&bonesCrackSC, &hitSC, &oohCrowdSC}) {
      if (!*s) return;
      (*s)->play();
    }
  }();
}

// ---- staying in and leaving a volume ---------------------------------------

void BodyTrigger::onTriggerStay(Collider& other) {
  const std::string& tag = other.gameObject().tag();
  if (tag == "speedDown") {
    // Written again on every step inside, so a different value set meanwhile does not last.
    // Leaving sets a fixed 60, not the speed held on entry.
    if (Motorcycle_Controller* live = Motorcycle_Controller::instance.get()) live->speed = 50;
    return;
  }
  // The push goes to the parent's body as a velocity change, independent of its mass, and adds up:
  // ten steps inside "right" give 10 × 1.5 = 15 sideways, before drag and contacts.
  const Vector3 push = pushFor(tag);
  if (push == Vector3::zero()) return;
  Transform* above = transform().parent();
  if (!above) return;
  if (tag == "fly") log().info("fly " + above->gameObject().name());
  if (tag == "right") log().info("right");
  if (Rigidbody* rb = above->gameObject().getComponent<Rigidbody>())
    rb->addForce(push, ForceMode::kVelocityChange);
}

void BodyTrigger::onTriggerExit(Collider& other) {
  GameObject& o = other.gameObject();
  const std::string& tag = o.tag();
  if (tag == "tube") {
    if (auto* r = o.getComponent<MeshRenderer>()) r->setSharedMaterial(tubeOpeque);
  } else if (tag == "cam") {
    if (Animator* a = mainCameraAnimator()) a->setBool("cam", false);
  } else if (tag == "gravity") {
    // A fixed value, not the gravity that was in force on entry.
    if (PhysicsWorld* physics = engine().system<PhysicsWorld>()) physics->setGravity(kRestoredGravity);
  } else if (tag == "speedDown") {
    if (Motorcycle_Controller* live = Motorcycle_Controller::instance.get()) live->speed = 60;
  }
}

// ---- the crash camera ------------------------------------------------------

void BodyTrigger::onFrame() {
  // The static flag is polled every frame, so the camera also reacts when crash is set outside
  // this class.
  if (Motorcycle_Controller::crash) crashCamera();
}

// Eases the camera holder to its parent's origin and the view to 40 degrees, covering a share of
// the remaining way each frame. At dt = 0.02 the pose moves 4 % and the view 2 %, so 60 degrees
// become 59.6. The clamps keep a long frame from overshooting: from half a second on, the pose
// lands exactly on its target.
void BodyTrigger::crashCamera() {
  const LevelManager* lm = LevelManager::inst.get();
  GameObject* rig = lm ? lm->mainCamera.get() : nullptr;
  Transform* holder = rig ? rig->transform().child(0) : nullptr;
  if (!holder) return;
  const float dt = time().deltaTime();
  if (Transform* lens = holder->child(0)) {
    if (auto* cam = lens->gameObject().getComponent<Camera>())
      cam->fieldOfView += (kCrashFieldOfView - cam->fieldOfView) * clamp01(dt);
  }
  holder->setLocalPosition(lerp(holder->localPosition(), Vector3::zero(), clamp01(2 * dt)));
  holder->setLocalRotation(lerp(holder->localRotation(), Quaternion::identity(), clamp01(2 * dt)));
}

// ---- operations ------------------------------------------------------------

void BodyTrigger::setBikeBody(float mass, float drag, float angularDrag) {
  Motorcycle_Controller* c = bike();
  Rigidbody* body = c ? c->body.get() : nullptr;
  if (!body) return;
  body->setMass(mass);
  body->setDrag(drag);
  body->setAngularDrag(angularDrag);
}

// Heavy and strongly damped, to bring the bike to rest; Starts puts the light riding values back.
void BodyTrigger::stopsss() { setBikeBody(50, 4, 5); }
void BodyTrigger::Starts() { setBikeBody(2, 1, 2.5f); }

void BodyTrigger::NormilizeWait() {
  if (Animator* layers = MainCameraaLayers.get()) layers->setLayerWeight(1, 1);
}

// Holds the rear wheel as the finish does, but leaves player input on. In this class a crash is
// what lifts the lock again.
void BodyTrigger::Level8DownTraining() {
  Motorcycle_Controller* c = bike();
  if (!c || !c->rearWheel) return;
  c->rearWheel->setFreezeRotation(true);
  c->rearWheel->setAngularVelocity(Vector3::zero());
}

// The GameManager is looked up when the wait is over, since it may have gone in the meantime.
void BodyTrigger::Failed() {
  if (GameManager* gm = GameManager::instance.get()) gm->call("levelFailed");
}

// Unlike finishSequence, this shows the result at once and claims no ending.
void BodyTrigger::complete() {
  log().info("Show complete panel");
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  gm->call("levelComplete");
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get()) music->FinalPointSoundFunction();
}

void BodyTrigger::FadingNow() {
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->Fading) gm->Fading->setActive(true);
}

// No source is played here; the sound depends on what the activated child does when it is switched
// on.
void BodyTrigger::PlayDropSound() {
  log().info("Play Drop Sound");
  GameObject* sounds = world().find("RandomSounds");
  Transform* first = sounds ? sounds->transform().child(0) : nullptr;
  if (first) first->gameObject().setActive(true);
}

}  // namespace rr
