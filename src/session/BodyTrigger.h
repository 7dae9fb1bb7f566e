#pragma once
// The rider's sense of touch, on the trigger capsule around the rider's torso.
// It decides how a ride ends: the finish volume (tag "Complete") finishes the
// stage and asks for "levelComplete" 6 s later; anything whose tag it does not
// know crashes the rider: the joints holding the rider on the bike are
// destroyed, the rider tumbles as a ragdoll, the camera closes in and
// "Failed" follows 3 s later. In between, tagged stage volumes push, slow,
// boost, change gravity, switch tubes see-through and start props.
//
// The pushes act on the rigid body of the object directly above the trigger's
// object (the body part the trigger is fixed to). Field names are the ones
// scene content and other behaviours use.

#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rr {

class Animator;
class AudioClip;
class AudioSource;
class Material;
class Motorcycle_Controller;

class BodyTrigger : public BehaviourOf<BodyTrigger> {
 public:
  static void declare(Operations<BodyTrigger>& ops);

  static bool finish;  // false when a rider body trigger starts; true once it reached the finish
  static Ref<BodyTrigger> ins;

  std::shared_ptr<AudioClip> bonesCrackSound;
  std::shared_ptr<AudioClip> hitSound;
  std::shared_ptr<AudioClip> oohCrowdSound;
  Ref<Animator> MainCameraaLayers;  // layer 1 is the weight the "cam" volumes switch off

  // Added to this object before the first frame, one per crash sound.
  Ref<AudioSource> bonesCrackSC;
  Ref<AudioSource> hitSC;
  Ref<AudioSource> oohCrowdSC;
  std::shared_ptr<Material> tubeOpeque;  // the tube's own material while the rider is inside

  // The tags the enter handler knows, in the order they are tested; any other
  // tag crashes the rider.
  static constexpr std::string_view kKnownTags[] = {
      "Complete",     "animatorEnabler", "animatorEnabler1", "ZoomOut",      "ZoomIn",
      "controllabletrue", "controllablefalse", "DontFail", "DropSound", "TreeSound",
      "BoatingSound", "WaterRipples",    "StopRipples",      "SketchFab",    "tube",
      "tutorial",     "rotater",         "caveOff",          "rotateroff",   "rotatenow",
      "boost",        "rigidoff",        "cam",              "RollingDrums", "gravity",
      "stones",       "Checkpoint",      "Breakable",        "fly",          "flyJungle",
      "left",         "flyleft",         "flyDown",          "right",        "speedDown"};
  static bool isKnownTag(std::string_view tag);

  // Velocity change per physics step while the rider stays in a push volume
  // (m/s, world axes); zero for any other tag.
  static Vector3 pushFor(std::string_view tag);
  static constexpr Vector3 kRestoredGravity{0, -9.8f, 0};

  // The bike's main body: mass 50, drag 4, angular drag 5 (comes to rest), or
  // mass 2, drag 1, angular drag 2.5 (rides again).
  void stopsss();
  void Starts();
  void NormilizeWait();
  void Level8DownTraining();

  void onCreated() override;
  void onStart() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void onFrame() override;
  void onDestroyed() override;

 private:
  // Reached by name only: the delayed call 3 s after a crash, and scene content.
  void Failed();
  void complete();
  void FadingNow();
  void PlayDropSound();

  void finishSequence();
  void crashSequence(GameObject& other);
  void crashCamera();
  // The bike this rider belongs to, or the live bike when it has none above it.
  Motorcycle_Controller* bike() const;
  void setBikeBody(float mass, float drag, float angularDrag);
  void stopClockInTimedMode();
};

}  // namespace rr
