#pragma once
// Builders for the level props, for the stage builder to place. Each builds
// its objects at a position in `parent`'s space (the stage root, or the world
// when null), looks finished from primitives, and returns the objects that a
// stage may want to move or wire further. The bike runs along +x in the
// x-y plane, so trigger volumes span the track's width along z.

#include "platform/core/Math.h"

namespace rr {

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

// `count` oil drums stacked on a ledge at `drumsAt` (the ledge's top), frozen
// until the bike enters the volume at `triggerAt`, then released together.
struct FallingDrums {
  GameObject* trigger;  // EnableRigidbody, multiple case
  GameObject* ledge;
};
FallingDrums buildFallingDrums(World& world, Vector3 triggerAt, Vector3 drumsAt, int count,
                               Transform* parent = nullptr);

// A plank of `length` turning about its hub at `at` by `speed` degrees per second.
GameObject& buildRotatingPlatform(World& world, Vector3 at, float length = 8, float speed = 15,
                                  Transform* parent = nullptr);

// A carrier deck that sails from `boardAt` to `leaveAt` in `seconds` once the
// bike has boarded (the deck's top at those points). The boarding volume
// carries MakeChild and starts the deck's motion; the leaving volume at the
// far end carries Unchild.
enum class CarrierLook { kBoat, kLift, kCableCar };
struct Carrier {
  GameObject* deck;   // makeChildOf; its Animator plays the trip
  GameObject* board;  // MakeChild + EnableAnimation
  GameObject* leave;  // Unchild
};
Carrier buildCarrier(World& world, CarrierLook look, Vector3 boardAt, Vector3 leaveAt, float seconds,
                     Transform* parent = nullptr);

// A row of `people` cheering spectators behind the track, centred on `at`.
// Each one's Audience picks one of three cheers by its place in the row.
GameObject& buildCrowd(World& world, Vector3 at, int people = 9, Transform* parent = nullptr);

}  // namespace rr
