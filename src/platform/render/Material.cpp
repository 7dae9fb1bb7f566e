/*
 * Keeps a material's values in one map from property name to a variant of float, vector, matrix or
 * texture. Setters write without asking whether the shader has such a property; getters go through
 * lookup() and fall back to a default when the name is absent or holds another type. Only
 * hasProperty() consults the shader library.
 */
#include "platform/render/Material.h"

#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace rr {

std::shared_ptr<Material> Material::lit(Color color, float glossiness, float specular) {
  auto m = std::make_shared<Material>("Lit");
  m->setColor(color);
  m->setFloat("_Glossiness", glossiness);
  m->setFloat("_SpecularStrength", specular);
  return m;
}

std::shared_ptr<Material> Material::unlit(Color color) {
  auto m = std::make_shared<Material>("Unlit");
  m->setColor(color);
  return m;
}

Material::Material(std::string shader) : shader_(std::move(shader)) {
  // Stores white under "_Color", so properties() holds a colour from the start; lit() and unlit()
  // then overwrite it.
  setColor(Color::white());
}

// Setting a name again replaces its type too: after setFloat("_Color", 1), getColor("_Color")
// reads white.
void Material::setFloat(std::string_view n, float v) { properties_[std::string(n)] = v; }
void Material::setVector(std::string_view n, glm::vec4 v) { properties_[std::string(n)] = v; }
void Material::setTexture(std::string_view n, std::shared_ptr<Texture> t) {
  properties_[std::string(n)] = std::move(t);
}
void Material::setMatrix(std::string_view n, const Matrix4& m) { properties_[std::string(n)] = m; }

namespace {
template <class T>
const T* lookup(const std::map<std::string, Material::Value, std::less<>>& props,
                std::string_view name) {
  auto it = props.find(name);
  return it == props.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

float Material::getFloat(std::string_view n) const {
  const float* v = lookup<float>(properties_, n);
  return v ? *v : 0.f;
}
glm::vec4 Material::getVector(std::string_view n) const {
  const glm::vec4* v = lookup<glm::vec4>(properties_, n);
  return v ? *v : glm::vec4(0);
}
Color Material::getColor(std::string_view n) const {
  const glm::vec4* v = lookup<glm::vec4>(properties_, n);
  return v ? Color{v->x, v->y, v->z, v->w} : Color::white();
}
std::shared_ptr<Texture> Material::getTexture(std::string_view n) const {
  const auto* v = lookup<std::shared_ptr<Texture>>(properties_, n);
  return v ? *v : nullptr;
}
Matrix4 Material::getMatrix(std::string_view n) const {
  const Matrix4* v = lookup<Matrix4>(properties_, n);
  return v ? *v : Matrix4(1.f);
}

bool Material::hasProperty(std::string_view n) const {
  // Goes by the shader's uniforms, not the values set here; a shader name the library does not
  // find gives false.
  const ShaderSource* s = ShaderLibrary::find(shader_);
  return s && s->uniforms.contains(n);
}

}  // namespace rr
