#pragma once
// The follow-camera rig of the level scenes, and the camera volumes a stage
// places along its course.
//
// Rig hierarchy (LevelManager.mainCamera is the root):
//   "Main Camera"            SmoothFollow, its own Camera (switched off by "cam"),
//                            Animator (bool "cam"; layer 1 "Sway")
//     "CameraHolder"         child 0: offset behind the follow point; the crash
//                            camera pulls it to the rig's origin
//       "childCamera"        child 0 of the holder: the Camera that renders the
//                            picture (tagged "MainCamera"), SmoothFollow.childCamera
// The root keeps the name the rider's body trigger looks up ("Main Camera").
//
// Camera volumes are static trigger boxes on the "Ignore Raycast" layer, so
// the bike's wheel rays pass through them.

#include <string>

#include "platform/core/Math.h"

namespace rr {

class GameObject;
class World;

struct CameraRigSettings {
  Vector3 position{0, 5, -10};  // where the picture comes from until "cam" runs
  float distance = 10;
  float height = 5;
  float heightDamping = 2;
  float rotationDamping = 3;
  float fieldOfView = 60;
};

// How a stage frames the ride: close and low behind the bike, so the bike fills
// an eighth of the picture's width and the ground line and the ramp lips ahead
// stand out against the backdrop instead of being seen from above. (The
// holder's rest pose adds 1.5 m of distance and 0.5 m of height.)
inline constexpr CameraRigSettings kRideFraming{.distance = 7, .height = 1.8f, .fieldOfView = 52};

// Builds the rig as a root object of `world`; returns the root.
GameObject& buildCameraRig(World& world, const CameraRigSettings& settings = {});

struct CameraVolume {
  Vector3 position;
  Vector3 size{2, 8, 4};
};

// The tag the camera volumes without a tag of their own carry: one the
// rider's body trigger passes through without effect (any other unknown tag
// would count as a crash).
inline constexpr const char* kCameraVolumeTag = "SketchFab";

// Volumes the rider's body trigger reacts to: "ZoomOut" starts the continuous
// zoom-out, "ZoomIn" the zoom-in.
GameObject& buildZoomOutVolume(World& world, const CameraVolume& volume);
GameObject& buildZoomInVolume(World& world, const CameraVolume& volume);
// Switches the followed point: the bike body (mainTarget) or its child 0.
GameObject& buildSwitchTargetVolume(World& world, const CameraVolume& volume, bool mainTarget);
// The finish view: the bike body's child 1, and `fireWorks` made active (may be null).
GameObject& buildCompleteCameraVolume(World& world, const CameraVolume& volume, GameObject* fireWorks);
// Pulls the camera to distance 20, height 1 while the bike is inside.
GameObject& buildDistanceIncreaserVolume(World& world, const CameraVolume& volume);

}  // namespace rr
