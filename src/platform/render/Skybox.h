#pragma once
// A camera's own sky: while enabled and holding a material, a camera on the
// same object that clears to the sky draws this material instead of the
// scene's (RenderSettings::skybox or the gradient). The material's shader
// works like "Sky": it gets u_invViewProj and draws the far plane.

#include <memory>

#include "platform/core/Component.h"

namespace rr {

class Material;

class Skybox final : public Component {
 public:
  std::shared_ptr<Material> material;
};

}  // namespace rr
