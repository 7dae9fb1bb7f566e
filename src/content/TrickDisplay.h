#pragma once
// The ride's trick feedback in a level scene: the counter, its pop-up on the
// HUD and its row on the complete panel.

namespace rr {

class GameObject;
class World;

// `canvas` already holds "HUDPanel" and "LevelCompletepanel/Box".
void buildTrickDisplay(World& world, GameObject& canvas);

}  // namespace rr
