#pragma once
// The four level scenes: "Marine" (Island), "City", "Desert" and "Snow". Each
// holds every stage of its environment from assets/stages/<scene>.json (all
// inactive; LevelManager shows the chosen one), the camera rig, the light and
// the environment's look, and the ride's UI: the on-screen controls, the
// level counter, the progress bar, the pause panel and the loading covers.
//
// Named objects: "LevelManager", "GameManager", "Main Camera", "Sun",
// "Stage0" …, and under "Canvas": "HUDPanel" (with "Throttle", "Brake",
// "LeanBack", "LeanForward", "Jump", "Pause", "LevelCounterTxt", "slider",
// "Timmer"), "LevelPausePanel" (with "Resume", "Restart", "Home",
// "MyMusicSlider", "MySoundSlider"), "LevelCompletepanel" (with "Box/Next",
// "Box/Restart", "Box/Home"), "LevelFailedPanel" (with "Box/SkipLevel",
// "Box/ExtraTime" (shown after a time-out), "Box/Restart", "Box/Home"),
// "Fading", "LoadingStart", "LoadingPannel"; and "CheckpointsHandler", which
// moves the progress bar. "Timmer" carries the countdown's Timer.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Template.h"

namespace rr {

class Texture;
class World;
namespace stages {
struct Look;
}

// The scene's "Sun": a soft-shadowed light set from the environment's look.
void addSun(World& world, const stages::Look& look, float shadowStrength);

// True for the four level scene names.
bool isLevelScene(std::string_view sceneName);

// Builds the level scene `sceneName` into `world` (the session objects are
// added by the caller). A stage file that cannot be loaded is logged, and the
// scene is built without stages, so the level manager's fallback applies.
void buildLevelScene(World& world, std::string_view sceneName);

// The same, with the bike templates given (tests use small ones).
void buildLevelScene(World& world, std::string_view sceneName, std::vector<Template> bikes);

// The rider looks, index = "CharctarNumber".
std::vector<std::shared_ptr<Texture>> riderLooks(World& world);

}  // namespace rr
