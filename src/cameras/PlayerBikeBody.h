#pragma once
// The object of the player's bike main body, as every camera behaviour finds
// it: GameManager.instance → playerBike → its Motorcycle_Controller → body.
// Null when any link of that chain is missing (no level session, no bike yet,
// a bike template without a body).

namespace rr {

class GameObject;

GameObject* playerBikeBody();

}  // namespace rr
