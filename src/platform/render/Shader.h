#pragma once
// Shaders by name. Sources are GLSL ES 3.0 (they start with "#version 300 es");
// the line is swapped for the desktop core profile at load. The library keeps
// sources only, so content can register shaders without a GL context; the
// renderer compiles them on first use in each context.
//
// Vertex attributes: 0 position, 1 normal, 2 uv, 3 colour. Uniforms the
// renderer fills (when a shader declares them): u_model, u_viewProj,
// u_normalMatrix, u_cameraPos, u_time, the light, shadow, ambient and fog
// uniforms of the lit shader, and every material property under its own name.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/render/Gl.h"

namespace rr {

struct ShaderSource {
  std::string vertex;
  std::string fragment;
  // Uniform names declared by either stage (read from the sources).
  std::set<std::string, std::less<>> uniforms;
};

class ShaderLibrary {
 public:
  // Adds or replaces a shader. Built-ins: "Lit", "Unlit", "Particles/Additive",
  // "Particles/Alpha", "Sky", "Reflective" (samples "_ReflectionTex" through "_ProjMatrix").
  static void add(std::string name, std::string vertex, std::string fragment);
  static const ShaderSource* find(std::string_view name);
  // "#version 300 es" replaced by the desktop profile's version line.
  static std::string toDesktop(std::string_view source);
};

// A compiled program with its uniform locations.
class GlProgram {
 public:
  // Compiles and links; on failure returns nullopt with the GL log in `error`.
  static std::optional<GlProgram> build(const ShaderSource& source, std::string* error);
  GLuint id() const { return id_; }
  // -1 when the program has no such active uniform.
  GLint location(std::string_view name) const;
  void destroy();

 private:
  GLuint id_ = 0;
  std::map<std::string, GLint, std::less<>> locations_;
};

}  // namespace rr
