#pragma once
// The front-end screens: "Splash" (logo, then the app-open advert), "Menu"
// (main menu with settings, exit, free coins, cross-promotion) and
// "LevelModes" (mode, environment and stage selection).

#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace rr {

class GameObject;
class World;

void buildSplashScene(World& world);
void buildMenuScene(World& world);
void buildLevelModesScene(World& world);

// The menu's bike display: one model per bike number under `stand`, all
// inactive, in bike order (the menu shows the chosen one): the garages'
// display models.
std::vector<Ref<GameObject>> addMenuBikeShowcase(World& world, GameObject& stand);

}  // namespace rr
