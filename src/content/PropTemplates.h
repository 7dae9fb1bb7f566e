#pragma once
// Builders for the level props, for the stage builder to place. Each builds
// its objects at a position in `parent`'s space (the stage root, or the world
// when null), looks finished from primitives, and returns the objects that a
// stage may want to move or wire further. The bike runs along +x in the
// x-y plane, so trigger volumes span the track's width along z.

#include "platform/core/Math.h"

namespace rr {

// The tag every template's own trigger volume carries: one the rider's body
// passes through unharmed (an untagged volume would count as a crash).
inline constexpr const char* kPropVolumeTag = "SketchFab";

class GameObject;
class Transform;
class World;

// A spinning gold coin worth 10 ("Coin", trigger with CoinsCollectable).
GameObject& buildCoin(World& world, Vector3 at, Transform* parent = nullptr);

// A crate wall with a TNT barrel at `at` (the wall's foot on the ground). The
// volume 3 units before it blows the wall away: the wall is destroyed, the
// debris and the blast appear, the warning lamp starts turning.
struct TntGate {
  GameObject* root;
  GameObject* trigger;  // TNTExplosion
  GameObject* wall;     // toDestroy
  GameObject* debris;   // toEnable
};
TntGate buildTntGate(World& world, Vector3 at, Transform* parent = nullptr);

// `count` oil drums in a row along the edge of a ledge at `drumsAt` (the
// ledge's top) nearest the track, frozen until the bike enters the volume at
// `triggerAt`, then released together: they tip off onto the track ahead.
struct FallingDrums {
  GameObject* trigger;  // EnableRigidbody, multiple case
  GameObject* ledge;
};
FallingDrums buildFallingDrums(World& world, Vector3 triggerAt, Vector3 drumsAt, int count,
                               Transform* parent = nullptr);

// A plank of `length` turning about its hub at `at` by `speed` degrees per second.
GameObject& buildRotatingPlatform(World& world, Vector3 at, float length = 8, float speed = 15,
                                  Transform* parent = nullptr);

// A carrier deck `deckLength` long that sails from `boardAt` to `leaveAt` in
// `seconds` once the bike has boarded (the deck's middle and top at those
// points). The boarding volume near the deck's back carries MakeChild and
// starts the deck's motion; on the way the deck rides kCarrierDip lower, and
// the leaving volume (Unchild) lies over the deck where it stops.
enum class CarrierLook { kBoat, kLift, kCableCar };
struct Carrier {
  GameObject* deck;   // makeChildOf; its Animator plays the trip
  GameObject* board;  // MakeChild + EnableAnimation
  GameObject* leave;  // Unchild
};
inline constexpr float kCarrierDip = 1.0f;
Carrier buildCarrier(World& world, CarrierLook look, Vector3 boardAt, Vector3 leaveAt, float seconds,
                     Transform* parent = nullptr, float deckLength = 6);

// A row of `people` cheering spectators behind the track, centred on `at`.
// Each one's Audience picks one of three cheers by its place in the row.
GameObject& buildCrowd(World& world, Vector3 at, int people = 9, Transform* parent = nullptr);

// A boxing-glove trap: a low striker plate tagged "punch" across the track
// between two gloves on posts. A wheel touching the plate swings both gloves
// (children 0 and 1 of the trap) and holds the bike level in the air for a
// while. `at` is the plate's middle on the ground.
GameObject& buildPunch(World& world, Vector3 at, Transform* parent = nullptr);

// A helicopter hovering over the track with a cradle on its sling, lying on
// the ground with its middle at `at`. The bike rides onto the deck: when its
// rear wheel leaves the gate over the deck's back edge (tagged
// "heliTakeAway", the sling's child) the gate turns solid and the helicopter
// starts its flight; the volume over the deck's front part (MakeChild) holds
// the bike to the cradle and out of the player's hands. The helicopter
// climbs, crosses to `to` in `seconds` and sets the cradle down there, where
// a volume (Unchild, reaching 3 m past either end of the deck, for a bike
// that has rolled off) gives the bike back to the player to ride off the deck.
inline constexpr float kCradleLength = 10.f;
inline constexpr float kCradleDeck = 0.15f;  // the deck's height over the ground
inline constexpr float kHeliSettle = 1.f;    // the wait before the climb
inline constexpr float kHeliClimb = 5.f;     // how far above the higher end it flies
inline constexpr float kHeliSetDown = 1.5f;  // the last metre down takes this long
struct Helicopter {
  GameObject* root;    // its Animator plays the flight
  GameObject* cradle;  // a kinematic body
  GameObject* gate;    // "heliTakeAway"
  GameObject* hold;    // MakeChild
  GameObject* leave;   // Unchild, where the cradle is set down
};
Helicopter buildHelicopter(World& world, Vector3 at, Vector3 to, float seconds = 6,
                           Transform* parent = nullptr);

// A half-buried bouncing ball tagged "jumpingBall" resting on the ground at
// `at`: a wheel touching it throws the bike up and forward.
GameObject& buildJumpingBall(World& world, Vector3 at, Transform* parent = nullptr);

// A plank bridge from `from` (its left end on the track's height) over
// `length` metres: planks tagged "Breakable" that drop away once the rear
// wheel has rolled off each of them.
GameObject& buildBreakableBridge(World& world, Vector3 from, float length, Transform* parent = nullptr);

// `count` drums tagged "RollingDrums" lying across the track on the ground at
// `drumsAt`, held until the bike enters the volume at `triggerAt`, then free
// to roll (down the slope they lie on). They rumble when hit and end no ride.
FallingDrums buildRollingDrums(World& world, Vector3 triggerAt, Vector3 drumsAt, int count,
                               Transform* parent = nullptr);

// An arched tunnel over `length` metres of track from `from` (the track's
// height at its mouth), tagged "tube": the rider sees through it while inside.
GameObject& buildTube(World& world, Vector3 from, float length, float height = 4.5f,
                      Transform* parent = nullptr);

// A boulder perched `height` above the track at `at`: the volume below it is
// tagged "stones", and the rider passing under it sends it crashing down.
GameObject& buildStones(World& world, Vector3 at, float height = 9, Transform* parent = nullptr);

// A paper banner across the track at `at` (its foot on the ground), tagged
// "DontFail": riding into it tears it (its collider goes) without a crash.
GameObject& buildBanner(World& world, Vector3 at, Transform* parent = nullptr);

// A crate held `height` above the track at `at`; the volume under it, tagged
// "rigidoff", lets it fall (the crate is the volume's first child).
GameObject& buildFallingCrate(World& world, Vector3 at, float height = 7, Transform* parent = nullptr);

// The finish fireworks: shells bursting above `at` in turn, with a bang each.
// Built inactive; the finish view makes it active.
GameObject& buildFireworks(World& world, Vector3 at, Transform* parent = nullptr);

}  // namespace rr
