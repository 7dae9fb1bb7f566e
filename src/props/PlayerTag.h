#pragma once
// The tag of the bike's collider that every prop volume reacts to.

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace rr {

inline bool isPlayer(const Collider& other) { return other.gameObject().compareTag("Player"); }

}  // namespace rr
