#pragma once
// Live mirrors in the stages: the plain around the track and the water items
// become reflective surfaces (rippled water or polished ice) when a stage
// file's look asks for it. Each surface lies on the "Water" layer, which the
// reflection passes leave out, and carries its own PlanarRealtimeReflection
// and material.

#include "content/stages/StageFile.h"

namespace rr {

class GameObject;
class Transform;
class World;

namespace stages {

// Reflection texture size of the stage surfaces (pixels along a side).
inline constexpr int kSurfaceReflectionResolution = 512;

// Turns `surface` (a flat mesh facing its up direction) into a mirror of `kind` tinted `tint`.
void makeReflective(GameObject& surface, ReflectiveKind kind, Color tint);

// The plain as one reflective surface "Plain" under `parent`: the bands in
// front of and behind the track that the plain pieces cover otherwise,
// leaving the track's own strip open so the gaps still show their floors.
GameObject& buildReflectivePlain(World& world, Transform& parent, const Look& look);

// The water items under a built stage's root turned reflective (nothing when
// the look asks for no mirrors).
void makeWaterItemsReflective(GameObject& stageRoot, const Look& look);

}  // namespace stages
}  // namespace rr
