#pragma once
// A material: a shader by name and the values it is drawn with. "_Color" and
// "_MainTex" are the colour and main texture every built-in shader reads; any
// other named property reaches the shader's uniform of the same name.
// Materials are shared between renderers; MeshRenderer::material() makes a
// renderer its own copy when a change should stay local.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <glm/glm.hpp>

#include "platform/render/Color.h"
#include "platform/render/RenderMath.h"

namespace rr {

class Texture;

enum class BlendMode { kOpaque, kAlpha, kAdditive };

class Material {
 public:
  explicit Material(std::string shader = "Lit");
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  // A new "Lit" material of this colour, glossiness and specular strength.
  static std::shared_ptr<Material> lit(Color color, float glossiness, float specular);
  // A new "Unlit" material of this colour.
  static std::shared_ptr<Material> unlit(Color color);

  std::string name;
  const std::string& shader() const { return shader_; }
  void setShader(std::string shader) { shader_ = std::move(shader); }
  BlendMode blend = BlendMode::kOpaque;
  bool twoSided = false;
  // Drawn after every lower number; transparent materials draw back to front within a queue.
  int renderQueue = 2000;

  Color color() const { return getColor("_Color"); }
  void setColor(Color c) { setColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
  void setMainTexture(std::shared_ptr<Texture> t) { setTexture("_MainTex", std::move(t)); }

  void setFloat(std::string_view name, float v);
  void setVector(std::string_view name, glm::vec4 v);
  void setColor(std::string_view name, Color c) { setVector(name, {c.r, c.g, c.b, c.a}); }
  // A null texture draws as white for "_MainTex" and as transparent black for any other.
  void setTexture(std::string_view name, std::shared_ptr<Texture> t);
  void setMatrix(std::string_view name, const Matrix4& m);
  // Unset values read as 0, zero vectors, white (colours), null and identity.
  float getFloat(std::string_view name) const;
  glm::vec4 getVector(std::string_view name) const;
  Color getColor(std::string_view name) const;
  std::shared_ptr<Texture> getTexture(std::string_view name) const;
  Matrix4 getMatrix(std::string_view name) const;
  // True when the material's shader declares the property.
  bool hasProperty(std::string_view name) const;

  using Value = std::variant<float, glm::vec4, Matrix4, std::shared_ptr<Texture>>;
  const std::map<std::string, Value, std::less<>>& properties() const { return properties_; }

 private:
  std::string shader_;
  std::map<std::string, Value, std::less<>> properties_;
};

}  // namespace rr
