#pragma once
// The drawable size the game sees: the window's size in pixels when windowed,
// the configured size headless (1280×720 unless set). UI layout, cameras and
// input coordinates use it; origin at the bottom left, y up.

namespace rr {

struct Screen {
  int width = 1280;
  int height = 720;
  float aspect() const { return height > 0 ? static_cast<float>(width) / height : 1.f; }
};

}  // namespace rr
