#pragma once
// Turns a stage file's data into scene objects: the ground profile as boxes
// and convex pieces (each well under 100 m), the pits below the gaps, the
// finish volume tagged "Complete" with the finish-view camera volume just
// before it, tagged zones (checkpoint gates light up when the bike passes),
// the items with their behaviours, solid obstacles and scenery.
// Also the environment-wide look: sky, fog, ambient light and the backdrop.

#include <memory>

#include "content/stages/StageFile.h"

namespace rr {

class GameObject;
class Renderer;
class Transform;
class World;

namespace stages {

// The longest ground piece a flat is cut into (metres).
inline constexpr float kMaxPieceLength = 60.f;
// Depth of the track across z (metres), centred on z = 0.
inline constexpr float kTrackWidth = 8.f;

struct BuiltStage {
  GameObject* root = nullptr;    // "Stage<n>", inactive
  GameObject* start = nullptr;   // "Start": the bike's start position
  GameObject* finish = nullptr;  // "Finish": trigger volume tagged "Complete"
  float lowestGround = 0;        // metres: the lowest top of the track or of a pit's floor
};

// What a gap of the track from x0 to x1 is built as below its lower rim (y):
// the floor's top, and over it a volume tagged "Water" across the whole pit,
// from the floor up to `top`.
struct PitEnding {
  float x0 = 0, x1 = 0;
  float floor = 0, top = 0;
};
PitEnding pitEnding(const Look& look, float x0, float x1, float lowerRim);

// Builds stage `index` under a new inactive root "Stage<index>".
BuiltStage buildStage(World& world, const Stage& stage, const Look& look, int index);
// The same root with only its start and finish volume; the rest of the stage
// is built the first time the root becomes active (a level builds in full
// only the stage it rides, so a ride does not carry the others).
BuiltStage buildStageOutline(World& world, const Stage& stage, const Look& look, int index);
// What the outline leaves out, under `root`.
void buildStageContent(World& world, GameObject& root, const Stage& stage, const Look& look);

// Sky, ambient light and fog colours (fog stays as the scene leaves it: the
// level manager switches it on).
void applyLook(Renderer& renderer, const Look& look);

// The backdrop shared by every stage: the surrounding plain and the far scenery.
void buildBackdrop(World& world, const Look& look);

// One piece of scenery (no colliders) as a child of `parent` (or a root).
GameObject& buildProp(World& world, const Prop& prop, Transform* parent);

}  // namespace stages
}  // namespace rr
