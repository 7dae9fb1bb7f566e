#include "content/FrontEndScenes.h"

#include "content/PlainScreen.h"

namespace rr {

// Until each screen's own content is built it stays a plain screen.
void buildSplashScene(World& world) { buildPlainScreen(world, "Splash"); }
void buildMenuScene(World& world) { buildPlainScreen(world, "Menu"); }
void buildLevelModesScene(World& world) { buildPlainScreen(world, "LevelModes"); }

}  // namespace rr
