#pragma once
// The 3D renderer, plugged into the frame's drawing step. Each frame it draws
// every enabled camera on an active object in increasing depth (creation
// order breaks ties), leaving out a camera drawing into the screen that a
// later one repaints whole (it clears to a colour or draws a sky): the
// "about to be drawn" hooks of the objects it will draw (meshes wholly
// outside its view are neither drawn nor hooked), the shadow map (once per
// frame), the clear or sky, opaque meshes, transparent meshes back to front,
// then particles. The UI draws after it.
// A camera's own Skybox component replaces the scene's sky for that camera.
//
// Without a current GL context (headless runs) it keeps its settings and
// draws nothing, so game code can always reach it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderMath.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"

namespace rr {

class Camera;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class Texture;
class Texture2D;

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int particles = 0;
};

class Renderer final : public EngineSystem {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer() override;

  // The engine's renderer, or null when none was added.
  static Renderer* of(const Engine& engine) { return engine.system<Renderer>(); }

  RenderSettings& settings() { return settings_; }
  const RenderSettings& settings() const { return settings_; }

  // Front faces become back faces while set (mirror passes).
  void setInvertCulling(bool on) { invertCulling_ = on; }
  bool invertCulling() const { return invertCulling_; }

  // True when a GL context is current, so drawing does something.
  bool active() const { return gl::contextGeneration() != 0; }

  void draw() override;
  // A new scene's first frame is drawn at once, behind the loading cover it
  // puts up: every shown mesh's program compiled and its mesh and textures
  // uploaded, and the cameras drawn once, with one empty draw for each kind of
  // particle emitter the scene holds, so the first frame the player sees (and
  // the first smoke) costs what a later one does.
  void sceneLoaded() override;
  // Draws one camera now (Camera::render comes here).
  void render(Camera& camera);

  // Counts of the last frame (reset when a frame's drawing starts).
  const RenderStats& stats() const { return stats_; }

 private:
  struct Context;
  struct Frame;
  const GlProgram* program(const std::string& name);
  void prepareContext();
  Light* mainLight(World& world) const;
  void renderShadowMap(World& world, Camera& reference, Light& light);
  // The camera's own sky (Skybox) when it has one, else the scene's; null draws the gradient.
  const Material* skyMaterial(const Camera& camera) const;
  // True when the camera's clear covers every pixel of its target with colour.
  bool paintsOverAll(const Camera& camera);
  void drawSky(const Matrix4& viewProj, const Frame& frame, const Material* skybox);
  void drawMesh(const MeshRenderer& r, const Frame& frame);
  void drawParticles(ParticleSystem& ps, const Frame& frame);
  // Draws the quads already in the particle vertex list.
  void drawParticleQuads(bool additive, const Texture* texture, size_t quads, const Frame& frame);
  // At a scene's load: one empty draw for each kind of emitter in the scene.
  void warmParticleStates(World& world, const Frame& frame);
  void bindMaterial(const GlProgram& p, const Material& m);
  void setFrameUniforms(const GlProgram& p, const Frame& frame);

  Engine& engine_;
  RenderSettings settings_;
  bool invertCulling_ = false;
  RenderStats stats_;
  std::unique_ptr<Context> gl_;
  uint64_t shadowFrame_ = ~0ull;
  Matrix4 shadowMatrix_{1.f};
  bool inFrameDraw_ = false;
  bool warming_ = false;  // drawing a new scene's first frame behind its cover
  int depth_ = 0;  // nesting of render() calls
};

}  // namespace rr
