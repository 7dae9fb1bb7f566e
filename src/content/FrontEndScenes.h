#pragma once
// The front-end screens: "Splash" (logo, then the app-open advert), "Menu"
// (main menu with settings, exit, free coins, cross-promotion) and
// "LevelModes" (mode, environment and stage selection).

#include <string_view>

namespace rr {

class World;

void buildSplashScene(World& world);
void buildMenuScene(World& world);
void buildLevelModesScene(World& world);

}  // namespace rr
