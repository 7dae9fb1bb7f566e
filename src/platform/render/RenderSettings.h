#pragma once
// Scene-wide look: ambient light, fog, sky and shadow range. One per renderer;
// scene builders set it, game code switches fog on.

#include <memory>

#include "platform/render/Color.h"

namespace rr {

class Material;

enum class FogMode { kLinear, kExponential, kExponentialSquared };

struct RenderSettings {
  Color ambientColor = Color::hex(0x5a6478);
  // Ambient on faces pointing down, as a fraction of ambientColor.
  float ambientGroundFactor = 0.6f;

  bool fog = false;
  FogMode fogMode = FogMode::kExponentialSquared;
  Color fogColor = Color::hex(0xb8c8d8);
  float fogDensity = 0.01f;
  float fogStartDistance = 0.f;   // linear fog
  float fogEndDistance = 300.f;   // linear fog

  // Gradient sky: zenith, horizon and below the horizon; a sun disc towards the light.
  Color skyTop = Color::hex(0x3f7fd6);
  Color skyHorizon = Color::hex(0xcfe3f2);
  Color skyBottom = Color::hex(0x7d8a96);
  float sunSize = 0.02f;  // 0 hides the sun disc
  // A skybox material replaces the gradient: its shader gets u_invViewProj and
  // draws the far plane of a full-screen triangle ("Sky" is such a shader).
  std::shared_ptr<Material> skybox;

  // Per-pixel lights: 0 drops specular highlights and shadows (cheap passes such as mirrors).
  int pixelLightCount = 4;
  // Shadows are drawn up to this distance from the main camera (world units).
  float shadowDistance = 60.f;
  int shadowResolution = 2048;
};

}  // namespace rr
