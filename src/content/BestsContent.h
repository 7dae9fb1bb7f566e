#pragma once
// The scene content of personal bests, medals and ghosts: the ride's figures
// on the complete panel with the "Watch" button, the medals of the selection
// screen, the ghost switch of the settings panel, and the par times read from
// the stages' proofs.

#include <string_view>
#include <vector>

namespace rr {

class GameObject;
class LevelModeMannager;
class World;

// The time of the stage's proof ride (assets/stages/proofs/<scene>-<NN>.json)
// in seconds; 0 when it has none that finishes. Each file is read once per run.
float stagePar(std::string_view scene, int stage);

// Into the complete panel's box (which it makes taller): a row of this
// ride's time, coins, the best time with its "new best" badge and the medal,
// and the "Watch" button; plus the objects that keep the bests and play the
// replay. `stage` of `scene` is the one being ridden, `stageCoins` its coins.
void addRideStats(World& world, GameObject& completePanel, GameObject& box, std::string_view scene,
                  int stage, int stageCoins);

// Medal discs and best times on the stage buttons, medal counts on the
// environment cards, and the behaviour that keeps them up to date.
void addStageMedals(World& world, LevelModeMannager& screen);

// The "GHOST" row of the settings panel with its "GhostToggle" button, its
// top `fromTop` units under the top of `box`.
void addGhostToggle(World& world, GameObject& box, float fromTop);

}  // namespace rr
