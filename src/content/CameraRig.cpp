/*
 * Builds the follow camera as three nested objects and places the trigger boxes that change its
 * view. Two things move the picture: SmoothFollow sits on the root, while the animator moves the
 * holder and tilts the rendering camera below it, so the two work on different transforms. The
 * clips find their targets by object name, so the names in buildCameraRig and buildRigAnimator
 * must change together. The volume builders share buildVolume and differ in name, tag and added
 * behaviour.
 */
#include "content/CameraRig.h"

#include <memory>

#include "cameras/CompleteCameraPosition.h"
#include "cameras/DistanceIncreaser.h"
#include "cameras/SmoothFollow.h"
#include "cameras/SwitchTarget.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/Camera.h"

namespace rr {

namespace {

// The holder's rest pose: a little above and behind the followed point, so the
// crash camera's pull to the origin reads as moving in on the rider.
constexpr Vector3 kHolderRest{0, 0.5f, -1.5f};
// Where the "cam" bool takes the holder: higher and further back (tunnels, drops).
constexpr Vector3 kHolderCamView{0, 2.5f, -4.f};

void buildRigAnimator(GameObject& root) {
  auto& animator = root.addComponent<Animator>();
  animator.addParameter("cam", ParameterKind::kBool);

  auto toCamView = std::make_shared<AnimationClip>("CamView");
  toCamView->position("CameraHolder", {{0, kHolderRest}, {1, kHolderCamView}});
  auto fromCamView = std::make_shared<AnimationClip>("CamBack");
  fromCamView->position("CameraHolder", {{0, kHolderCamView}, {1, kHolderRest}});

  // "Follow" animates nothing, so the crash camera can move the holder freely.
  AnimatorLayer& base = animator.baseLayer();
  // Raising "cam" during the way back leads straight to CamView again, whose first key is the rest
  // pose. CamBack to Follow has no condition, so the holder is released without the bool changing.
  base.state("Follow", nullptr)
      .state("CamView", toCamView)
      .state("CamBack", fromCamView)
      .transition("Follow", "CamView", {{"cam", AnimatorCondition::Mode::kIf}})
      .transition("CamBack", "CamView", {{"cam", AnimatorCondition::Mode::kIf}})
      .transition("CamView", "CamBack", {{"cam", AnimatorCondition::Mode::kIfNot}})
      .transition("CamBack", "Follow", {}, 1.f);

  // Layer 1: a slow sway of the rendering camera; "cam" volumes switch its weight off.
  auto sway = std::make_shared<AnimationClip>("Sway", true);
  // The first and last keys are equal, so the eight-second loop has no jump; the tilt peaks at 0.4
  // degrees at 2 s and mirrors itself at 6 s.
  sway->rotation("CameraHolder/childCamera",
                 {{0, {0, 0, 0}}, {2, {0.4f, 0, 0.3f}}, {4, {0, 0, 0}}, {6, {-0.4f, 0, -0.3f}}, {8, {0, 0, 0}}});
  animator.addLayer("Sway", 1).state("Sway", sway);
}

GameObject& buildVolume(World& world, const char* name, const char* tag, const CameraVolume& volume) {
  GameObject& o = world.create(name);
  o.setTag(tag);
  o.setLayer(layer::kIgnoreRaycast);
  o.transform().setPosition(volume.position);
  auto& box = o.addComponent<BoxCollider>();
  box.setSize(volume.size);
  // A trigger reports the bike's entry without blocking it.
  box.setTrigger(true);
  return o;
}

}  // namespace

GameObject& buildCameraRig(World& world, const CameraRigSettings& settings) {
  // Held until the return, so the batch covers the components and the fields set after they are
  // added.
  World::Batch batch(world);
  GameObject& root = world.create("Main Camera");
  root.transform().setPosition(settings.position);
  root.transform().setRotation(Quaternion::identity());

  auto& own = root.addComponent<Camera>();
  own.fieldOfView = settings.fieldOfView;
  own.depth = -1;  // under the rendering camera for the first 0.1 s

  GameObject& holder = world.create("CameraHolder", &root.transform());
  // Equal to the first key of CamView, so that clip starts without a jump. With kRideFraming the
  // camera rests 7 + 1.5 = 8.5 m behind and 1.8 + 0.5 = 2.3 m above the followed point.
  holder.transform().setLocalPosition(kHolderRest);
  GameObject& picture = world.create("childCamera", &holder.transform());
  picture.setTag("MainCamera");
  auto& rendering = picture.addComponent<Camera>();
  rendering.fieldOfView = settings.fieldOfView;

  auto& follow = root.addComponent<SmoothFollow>();
  follow.distance = settings.distance;
  follow.height = settings.height;
  follow.heightDamping = settings.heightDamping;
  follow.rotationDamping = settings.rotationDamping;
  follow.childCamera = &rendering;

  buildRigAnimator(root);
  return root;
}

// The tag alone carries the meaning here, so no behaviour is added.
GameObject& buildZoomOutVolume(World& world, const CameraVolume& volume) {
  return buildVolume(world, "ZoomOut", "ZoomOut", volume);
}

GameObject& buildZoomInVolume(World& world, const CameraVolume& volume) {
  return buildVolume(world, "ZoomIn", "ZoomIn", volume);
}

GameObject& buildSwitchTargetVolume(World& world, const CameraVolume& volume, bool mainTarget) {
  World::Batch batch(world);
  GameObject& o = buildVolume(world, "SwitchTarget", kCameraVolumeTag, volume);
  o.addComponent<SwitchTarget>().mainTarget = mainTarget;
  return o;
}

GameObject& buildCompleteCameraVolume(World& world, const CameraVolume& volume, GameObject* fireWorks) {
  World::Batch batch(world);
  GameObject& o = buildVolume(world, "CompleteCameraPosition", kCameraVolumeTag, volume);
  o.addComponent<CompleteCameraPosition>().FireWorks = fireWorks;
  // Starts hidden, for the volume to reveal; a stage without fireworks passes null.
  if (fireWorks) fireWorks->setActive(false);
  return o;
}

GameObject& buildDistanceIncreaserVolume(World& world, const CameraVolume& volume) {
  World::Batch batch(world);
  GameObject& o = buildVolume(world, "DistanceIncreaser", kCameraVolumeTag, volume);
  o.addComponent<DistanceIncreaser>();
  return o;
}

}  // namespace rr
