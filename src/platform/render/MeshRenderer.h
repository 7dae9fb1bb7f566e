#pragma once
// Draws a mesh with one material at its object's transform. Disabling the
// component (or its object) hides it. Before each camera draws it, the
// "about to be drawn" hook of every running behaviour on its object runs once.

#include <memory>

#include "platform/core/Component.h"

namespace rr {

class Material;
class Mesh;

class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh_(std::move(mesh)), material_(std::move(material)) {}

  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  // The material as set, possibly shared with other renderers.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void setSharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    ownsCopy_ = false;
  }
  // This renderer's own material: the shared one is copied on first use, so
  // changes made through it stay on this renderer. Null without a material.
  Material* material();

  bool castShadows = true;
  bool receiveShadows = true;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  bool ownsCopy_ = false;
};

}  // namespace rr
