#pragma once
// A directional light: shines along its object's +z. The brightest enabled
// one lights the scene and casts the shadows; soft shadows filter the map.

#include "platform/core/Component.h"
#include "platform/render/Color.h"

namespace rr {

enum class LightShadows { kNone, kHard, kSoft };

class Light final : public Component {
 public:
  Color color = Color::white();
  float intensity = 1.f;
  LightShadows shadows = LightShadows::kSoft;
  // 0 (no darkening) to 1 (no direct light in shadow).
  float shadowStrength = 0.85f;
  // Depth offset in world units along the light, against self-shadowing acne.
  float shadowBias = 0.05f;
};

}  // namespace rr
