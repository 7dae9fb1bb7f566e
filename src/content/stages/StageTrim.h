#pragma once
// The markings that let a rider read the track ahead, drawn from the stage's
// ground profile: a chequered band on every lip (the high end of a ramp, both
// rims of a gap), a striped post behind each rim of a gap, a dark back wall
// in every pit so it reads as a hole, and per environment the lines along the
// riding surface (a city's kerbs and dashed centre line, the edges of a snow
// track). Scenery only: one mesh, no collider, no physics body, the default
// layer, so nothing about a ride changes.

#include "content/stages/StageFile.h"

namespace rr {

class GameObject;
class Transform;
class World;

namespace stages {

// Builds the markings of `stage` as one child "Trim" of `parent`.
GameObject& buildStageTrim(World& world, Transform& parent, const Stage& stage, const Look& look);

}  // namespace stages
}  // namespace rr
