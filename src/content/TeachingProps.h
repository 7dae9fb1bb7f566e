#pragma once
// Builders for the stage pieces that teach and surprise: the tutorial prompt
// signs, the camera's look-ahead volumes, the chase drone, the boom gate and
// the spinning bar. Like the other prop templates each builds at a position
// in `parent`'s space (the stage root) with the bike running along +x.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace rr {

class GameObject;
class Texture2D;
class Transform;
class World;

// A sign board's face: `text` in bold capitals-friendly type, dark ink on a
// light board with a coloured border, wrapped to at most three lines.
std::shared_ptr<Texture2D> signTexture(const std::string& text, Color border);

// A tutorial prompt. The volume at `at` (`size`) is tagged "tutorial" and named
// `prompt` ("brake", "tilt" or "jump"): the rider passing it marks the
// tutorial as in progress (once). Beside it a second volume (EnableObject)
// reveals the sign at `signAt` (the board's middle) with `text`, and with it
// a flashing arrow (flipDisable) that goes out again 0.98 s later.
struct TutorialPrompt {
  GameObject* volume;  // "tutorial", named the prompt
  GameObject* reveal;  // EnableObject
  GameObject* sign;    // hidden until the reveal
  GameObject* flash;   // flipDisable, a child of the sign
};
TutorialPrompt buildTutorialPrompt(World& world, Vector3 at, Vector3 size, const std::string& prompt,
                                   const std::string& text, Vector3 signAt, Transform* parent = nullptr);

// The words a prompt shows unless the stage gives its own.
std::string defaultPromptText(const std::string& prompt);

// A volume (SwitchTarget) that points the follow camera at the bike's
// look-ahead point (`bike` false) or back at the bike itself (`bike` true).
GameObject& buildCameraTarget(World& world, Vector3 at, Vector3 size, bool bike,
                              Transform* parent = nullptr);

// A camera drone that joins the bike at the volume at `at` and from there
// keeps pace with it (CameraFollow2D on the bike's body) behind the track,
// `height` above it.
struct Drone {
  GameObject* follower;  // CameraFollow2D, hidden until the reveal
  GameObject* reveal;    // EnableObject
};
Drone buildDrone(World& world, Vector3 at, float height, Transform* parent = nullptr);

// A boom gate across the track at `at` (its foot on the ground): the volume
// 4 m before it (tagged "rotatenow") swings the arm (its first child) up
// as the rider arrives; the arm's own volume (tagged "rotater") gives way to
// a rider who reaches it before it is up.
GameObject& buildBoomGate(World& world, Vector3 at, Transform* parent = nullptr);

// A bar `length` long spinning at `speed` degrees a second about its hub
// `height` over the track at `at`: solid, it throws the bike off. The volume
// 6 m before the hub (tagged "rotateroff", the bar's sibling) stops the spin
// when the rider arrives; a bar knocked round afterwards turns on freely.
GameObject& buildSpinner(World& world, Vector3 at, float height = 3.5f, float length = 6,
                         float speed = 120, Transform* parent = nullptr);

}  // namespace rr
