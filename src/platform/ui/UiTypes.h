#pragma once
// Small value types of the UI: colours, rectangles and sprites.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace rr {

// Linear RGBA, each 0 to 1.
struct UiColor {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const UiColor&) const = default;
  static constexpr UiColor white() { return {1, 1, 1, 1}; }
  static constexpr UiColor black() { return {0, 0, 0, 1}; }
  static constexpr UiColor clear() { return {0, 0, 0, 0}; }
};

inline constexpr UiColor operator*(UiColor a, UiColor b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// An axis-aligned rectangle, origin at the bottom left, y up.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr ScreenPoint centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool contains(ScreenPoint p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr bool operator==(const UiRect&) const = default;
};

// An image for the UI: a part (uv, 0 to 1, origin bottom left) of either
// pixels the sprite owns (uploaded on first draw) or a texture made elsewhere.
struct Sprite {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;    // width × height × 4, rows from the top
  unsigned glTexture = 0;       // used instead of `rgba` when non-zero; not owned
  UiRect uv{0, 0, 1, 1};
  // The UI renderer's upload of `rgba` (texture, and which renderer made it).
  mutable unsigned uploadedTexture = 0;
  mutable uint64_t uploadedBy = 0;

  static std::shared_ptr<Sprite> fromPixels(std::string name, int width, int height,
                                            std::vector<uint8_t> rgba);
};

}  // namespace rr
