/*
 * Copies the shared material once, then keeps returning that copy until setSharedMaterial()
 * replaces it.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/Material.h"

namespace rr {

Material* MeshRenderer::material() {
  if (!material_) return nullptr;
  if (!ownsCopy_) {
    material_ = std::make_shared<Material>(*material_);
    ownsCopy_ = true;
  }
  return material_.get();
}

}  // namespace rr
