#pragma once
// A plain screen for a scene whose real content is not built yet: the
// showcase set behind a label naming the scene, a note saying so, and a
// button to every scene of the build list ("LoadMenu", "LoadMarine", …), so
// that every scene load leads somewhere and each one can be reached, and the
// music volume slider ("MusicSlider").

#include <string_view>

namespace rr {

class World;

void buildPlainScreen(World& world, std::string_view sceneName);

}  // namespace rr
