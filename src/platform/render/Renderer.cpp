/*
 * Draws the world through each active camera, from culling to the last particle. draw() picks and
 * orders the cameras, and render() does one pass: collect what is visible, run the hooks, gather
 * the shared values in a Frame, refresh the shadow map if due, clear, then draw meshes and
 * particles. A pass can start inside another one, so render() counts its depth and restores the
 * outer camera and target on leaving. GL objects and built programs live in a Context that
 * prepareContext() replaces when the GL context changes, so it has to run before anything touches
 * gl_.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture.h"

namespace rr {

// Camera.cpp: swaps the camera that Camera::current() reports.
Camera* exchangeCurrentCamera(Camera* camera);

namespace {
// Texture unit kept for the shadow map; bindMaterial() leaves out textures that would reach it.
constexpr GLint kShadowUnit = 7;

// These helpers skip names the program does not have, so one set of calls serves every shader. The
// program must already be in use, because glUniform writes to the current one.
void uniform(const GlProgram& p, const char* name, const Matrix4& m) {
  if (const GLint l = p.location(name); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(m));
}
void uniform(const GlProgram& p, const char* name, glm::vec3 v) {
  if (const GLint l = p.location(name); l >= 0) glUniform3f(l, v.x, v.y, v.z);
}
void uniform(const GlProgram& p, const char* name, glm::vec4 v) {
  if (const GLint l = p.location(name); l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
}
void uniform(const GlProgram& p, const char* name, float v) {
  if (const GLint l = p.location(name); l >= 0) glUniform1f(l, v);
}
void uniformInt(const GlProgram& p, const char* name, int v) {
  if (const GLint l = p.location(name); l >= 0) glUniform1i(l, v);
}
glm::vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// False when the renderer's mesh lies wholly outside one side of the view
// volume (each side is a plane in clip space, so testing the corners of its
// box is exact for the box).
bool inView(const MeshRenderer& r, const Matrix4& viewProj) {
  const Bounds& b = r.mesh()->drawBounds();
  const Matrix4 m = viewProj * localToWorldMatrix(r.transform());
  int outside[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: i = 5 (binary 101) takes max x, min y and max z.
    const glm::vec4 c = m * glm::vec4(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                      i & 4 ? b.max.z : b.min.z, 1.f);
    outside[0] += c.x < -c.w;
    outside[1] += c.x > c.w;
    outside[2] += c.y < -c.w;
    outside[3] += c.y > c.w;
    outside[4] += c.z < -c.w;
    outside[5] += c.z > c.w;
  }
  // Only a side that all eight corners fail rejects the mesh. A box whose corners fail different
  // sides is kept, even if it turns out to be just off screen.
  return std::none_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}
glm::vec4 rgba(Color c) { return {c.r, c.g, c.b, c.a}; }

// How the bound texture is sampled as a shadow map. The stand-in a pass binds
// before any shadow map exists samples the same way as the real one: the
// software driver builds a program variant for each sampling state, and one
// met first in a ride frame (a mirror pass drawn before the shadow map was
// made, at load) would be built there, in front of the player.
void setShadowSampling() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup returns whether the reference depth is at most the stored one,
  // and linear filtering blends such results between neighbouring texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}
}  // namespace

struct Renderer::Context {
  // The GL context these objects were made in. Once gl::contextGeneration() differs, every name
  // below is void and prepareContext() builds a new Context.
  uint64_t generation = 0;
  std::map<std::string, GlProgram, std::less<>> programs;
  // Names that could not be built, kept so that each is tried and logged once per context rather
  // than on every draw.
  std::set<std::string, std::less<>> failed;
  std::shared_ptr<Texture2D> white = Texture2D::solid(Color::white());
  std::shared_ptr<Texture2D> disc = Texture2D::softDisc(64);
  std::shared_ptr<Texture2D> clear = Texture2D::solid(Color{0, 0, 0, 0});
  GLuint emptyVao = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
  size_t particleQuads = 0;  // quads the index buffer covers
  // Scratch for one particle draw, kept here so its capacity is reused.
  std::vector<float> particleVertices;

  ~Context() {
    // Object names die with their context, and the same numbers may already belong to objects of
    // the new one, so deleting them here could destroy those.
    if (generation != gl::contextGeneration()) return;  // the context went first
    for (auto& [name, p] : programs) p.destroy();
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &particleVao);
    GLuint buffers[] = {particleVbo, particleIbo};
    glDeleteBuffers(2, buffers);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTex);
  }
};

// What every draw of one camera pass shares.
struct Renderer::Frame {
  Matrix4 view, projection, viewProj;
  glm::vec3 cameraPos, cameraRight, cameraUp, cameraForward;
  bool hasLight = false;
  // Points from the scene to the light; straight up when there is none.
  glm::vec3 toLight{0, 1, 0};
  glm::vec3 lightColor{0, 0, 0};
  bool shadows = false;
  bool softShadows = false;
  float shadowStrength = 0;
  float shadowBias = 0;
  // Width of one shadow map texel in texture coordinates.
  float shadowTexel = 0;
  // In world units, unlike shadowBias, which is a fraction of the map's depth range.
  float shadowNormalOffset = 0;
  Matrix4 shadowMatrix{1.f};
  bool specular = true;
};

Renderer::Renderer(Engine& engine) : engine_(engine) {}
// Defined here because destroying the owned Context needs its complete type.
Renderer::~Renderer() = default;

void Renderer::prepareContext() {
  const uint64_t gen = gl::contextGeneration();
  if (gl_ && gl_->generation == gen) return;
  gl_ = std::make_unique<Context>();
  gl_->generation = gen;
  glGenVertexArrays(1, &gl_->emptyVao);
  glGenVertexArrays(1, &gl_->particleVao);
  glGenBuffers(1, &gl_->particleVbo);
  glGenBuffers(1, &gl_->particleIbo);
  // The vertex array records the element buffer binding and the attribute pointers, so it must be
  // bound before the index buffer and setVertexLayout(). The vertex buffer has to be bound by then
  // too, as the attributes capture it.
  glBindVertexArray(gl_->particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->particleVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->particleIbo);
  setVertexLayout();
  glBindVertexArray(0);
  // No frame has this number, so the next pass with shadows draws the map anew; the old one went
  // with its context.
  shadowFrame_ = ~0ull;
}

// Builds a shader on first use and caches it. Returns null for an unknown or failing shader, which
// callers treat as nothing to draw. Map entries do not move when others are added, so the pointer
// stays good until the Context is replaced.
const GlProgram* Renderer::program(const std::string& name) {
  if (auto it = gl_->programs.find(name); it != gl_->programs.end()) return &it->second;
  if (gl_->failed.contains(name)) return nullptr;
  const ShaderSource* src = ShaderLibrary::find(name);
  std::string error = "no shader with this name";
  std::optional<GlProgram> p = src ? GlProgram::build(*src, &error) : std::nullopt;
  if (!p) {
    engine_.log().error("shader '" + name + "' cannot be used: " + error);
    gl_->failed.insert(name);
    return nullptr;
  }
  return &gl_->programs.emplace(name, std::move(*p)).first->second;
}

// The brightest active light; on equal intensity the first one found stays. Null when there is
// none.
Light* Renderer::mainLight(World& world) const {
  Light* best = nullptr;
  for (Light* l : world.componentsOf<Light>())
    if (l && l->enabled() && (!best || l->intensity > best->intensity) &&
        l->gameObject().activeInHierarchy())
      best = l;
  return best;
}

void Renderer::draw() {
  // Cleared before the active check, so a frame that draws nothing reports zeros.
  stats_ = {};
  if (!active()) return;
  prepareContext();
  std::vector<Camera*> cameras;
  for (Camera* c : engine_.world().componentsOf<Camera>())
    if (c && c->enabled() && c->gameObject().activeInHierarchy()) cameras.push_back(c);
  // Lower depth draws first; cameras of equal depth keep the order they were found in.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // A camera drawing into the screen that a later one repaints whole is left out,
  // hooks and all: nothing of it could be seen (a level's rig camera stands under the
  // rendering camera for its first moments, which would cost each of them twice).
  // Render textures keep every pass: a pass in between may show what one holds.
  std::vector<Camera*> shown;
  for (size_t i = 0; i < cameras.size(); ++i) {
    // Two screen cameras at depths 0 and 1: if the second clears to a solid colour, the first is
    // dropped; if it clears depth only, both are drawn.
    const bool hidden =
        !cameras[i]->targetTexture &&
        std::any_of(cameras.begin() + static_cast<std::ptrdiff_t>(i) + 1, cameras.end(),
                    [&](const Camera* over) { return !over->targetTexture && paintsOverAll(*over); });
    if (!hidden) shown.push_back(cameras[i]);
  }
  cameras.swap(shown);
  // Each camera is looked up and tested again just before its pass, since hooks run during an
  // earlier pass may have disabled or destroyed it.
  std::vector<Ref<Camera>> refs(cameras.begin(), cameras.end());
  // Tells render() that the shadow map can be shared between the passes of this frame.
  inFrameDraw_ = true;
  for (const Ref<Camera>& c : refs)
    if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled()) render(*cam);
  inFrameDraw_ = false;
}

// Whether this camera's clear replaces every colour of its target. It may build the sky's program,
// so the Context must exist by now.
bool Renderer::paintsOverAll(const Camera& camera) {
  switch (camera.clearFlags) {
    case CameraClear::kSolidColor:
      return true;
    case CameraClear::kSkybox: {
      // The sky is one opaque triangle over the whole target, once its program builds.
      const Material* sky = skyMaterial(camera);
      // If the program fails, drawSky() draws nothing and the picture underneath would remain
      // visible, so such a camera hides nobody.
      return program(sky ? sky->shader() : "Sky") != nullptr;
    }
    case CameraClear::kDepthOnly:
    case CameraClear::kNothing:
      break;
  }
  return false;
}

// Does the costly first-time work before play: builds the programs, uploads the meshes and binds
// the textures of the active renderers, wherever they stand, then draws one whole frame with
// warming_ set so that particle draws are made as well.
void Renderer::sceneLoaded() {
  if (!active()) return;
  prepareContext();
  for (MeshRenderer* r : engine_.world().componentsOf<MeshRenderer>()) {
    if (!r || !r->enabled() || !r->mesh() || !r->sharedMaterial() ||
        !r->gameObject().activeInHierarchy())
      continue;
    program(r->sharedMaterial()->shader());
    r->mesh()->bindForDraw();
    for (const auto& [name, value] : r->sharedMaterial()->properties())
      if (const auto* tex = std::get_if<std::shared_ptr<Texture>>(&value); tex && *tex)
        (*tex)->bind();
  }
  // Unbinds the last mesh's vertex array, so that later buffer bindings cannot change it.
  glBindVertexArray(0);
  warming_ = true;
  draw();
  warming_ = false;
}

// Draws one camera into its target. It may be called by hand or from a hook while another pass is
// running, so nothing below relies on GL state set before the hooks.
void Renderer::render(Camera& camera) {
  if (!active() || camera.isDestroyed()) return;
  prepareContext();
  World& world = camera.world();
  // Camera::current() reports this camera during the pass; the previous one is put back at the
  // end.
  Camera* previous = exchangeCurrentCamera(&camera);
  ++depth_;
  ++stats_.cameras;

  // What this camera will draw (meshes inside its view), and the hooks of the objects that carry it.
  const Matrix4 cullViewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
  std::vector<Ref<MeshRenderer>> meshes;
  std::vector<Ref<ParticleSystem>> emitters;
  std::vector<Ref<GameObject>> hooked;
  // The object's layer picks one bit of the mask: layer 3 is drawn only if the bit worth 8 is set.
  auto seen = [&](const GameObject& o) {
    return o.activeInHierarchy() && (camera.cullingMask & (1u << o.layer()));
  };
  // In the loop below inView() is tested last, because it dereferences the mesh that the earlier
  // tests make sure of.
  std::vector<GameObject*> meshOwners;
  for (MeshRenderer* r : world.componentsOf<MeshRenderer>())
    if (r && r->enabled() && r->mesh() && r->sharedMaterial() && seen(r->gameObject()) &&
        inView(*r, cullViewProj)) {
      meshes.emplace_back(r);
      meshOwners.push_back(&r->gameObject());
    }
  std::vector<GameObject*> emitterOwners;
  for (ParticleSystem* p : world.componentsOf<ParticleSystem>())
    if (p && p->enabled() && p->particleCount() > 0 && seen(p->gameObject())) {
      emitters.emplace_back(p);
      emitterOwners.push_back(&p->gameObject());
    }
  // The objects that carry either, once each, in creation order (both lists are in it).
  {
    auto byOrder = [](const GameObject* a, const GameObject* b) {
      return a->creationOrder() < b->creationOrder();
    };
    std::vector<GameObject*> owners;
    // std::merge needs both inputs sorted by the same order. An object with several renderers, or
    // with a mesh and an emitter, then sits next to itself, which is what std::unique needs to
    // drop the repeats.
    std::merge(meshOwners.begin(), meshOwners.end(), emitterOwners.begin(), emitterOwners.end(),
               std::back_inserter(owners), byOrder);
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    hooked.assign(owners.begin(), owners.end());
  }
  // The hooks run before the target and GL state are set, as a hook may draw another camera, such
  // as a mirror's. The list was fixed beforehand, so an object that an earlier hook destroyed is
  // skipped.
  for (const Ref<GameObject>& o : hooked) {
    if (!o) continue;
    for (Behaviour* b : o->getComponents<Behaviour>())
      if (b->isActiveAndEnabled()) b->onAboutToBeDrawn();
  }

  // The pass's shared values.
  Frame f;
  // Read again rather than reused from culling, since a hook may have changed the camera.
  f.view = camera.worldToCameraMatrix();
  f.projection = camera.projectionMatrix();
  f.viewProj = f.projection * f.view;
  // The inverse view matrix holds the camera's right, up and backward axes and its position as
  // columns, hence the minus for forward.
  const Matrix4 inv = glm::inverse(f.view);
  f.cameraPos = glm::vec3(inv[3]);
  f.cameraRight = glm::normalize(glm::vec3(inv[0]));
  f.cameraUp = glm::normalize(glm::vec3(inv[1]));
  f.cameraForward = -glm::normalize(glm::vec3(inv[2]));
  f.specular = settings_.pixelLightCount > 0;
  if (Light* light = mainLight(world)) {
    f.hasLight = true;
    f.toLight = -toGlm(light->transform().forward());
    f.lightColor = rgb(light->color) * light->intensity;
    if (light->shadows != LightShadows::kNone && settings_.pixelLightCount > 0) {
      // One map serves all passes of a frame, so it is fitted to the main camera and not to
      // whichever mirror draws first. This camera stands in when there is no main one or it draws
      // into a texture. depth_ was raised above, so 1 below means the outermost pass.
      Camera* reference = Camera::main(world);
      if (!reference || reference->targetTexture) reference = &camera;
      // Once per frame; a pass drawn by hand outside the frame's drawing refreshes it too.
      if (shadowFrame_ != engine_.frameCount() || (!inFrameDraw_ && depth_ == 1))
        renderShadowMap(world, *reference, *light);
      f.shadows = true;
      f.softShadows = light->shadows == LightShadows::kSoft;
      f.shadowStrength = std::clamp(light->shadowStrength, 0.f, 1.f);
      const float range = settings_.shadowDistance;
      // The map's depth runs over twice the range, so this turns world units into its 0 to 1
      // scale: at a range of 60, a bias of 0.06 becomes 0.06 / 120 = 0.0005.
      f.shadowBias = light->shadowBias / (range * 2.f);
      f.shadowTexel = 1.f / static_cast<float>(gl_->shadowSize);
      // The map is as wide as the range, so this is one and a half texels in world units: 1.5 * 60
      // / 2048 is about 0.044.
      f.shadowNormalOffset = 1.5f * range / static_cast<float>(gl_->shadowSize);
    }
  }
  f.shadowMatrix = shadowMatrix_;

  // Target and clear.
  if (camera.targetTexture)
    camera.targetTexture->bindAsTarget();
  else
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, camera.pixelWidth(), camera.pixelHeight());
  // glClear obeys the depth mask, colour mask and scissor, and an earlier draw may have left depth
  // writes off, so all three are reset before clearing.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DITHER);  // the same picture on every target
  switch (camera.clearFlags) {
    case CameraClear::kSkybox:
      // Colour is not cleared, because the sky triangle covers the whole target.
      glClear(GL_DEPTH_BUFFER_BIT);
      drawSky(f.viewProj, f, skyMaterial(camera));
      break;
    case CameraClear::kSolidColor: {
      const Color c = camera.backgroundColor;
      glClearColor(c.r, c.g, c.b, c.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClear::kDepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::kNothing:
      break;
  }

  // Opaque first, then transparent back to front.
  std::vector<std::pair<float, const MeshRenderer*>> order;
  // Checked again because the hooks ran after the list was made and may have disabled a renderer
  // or taken its material.
  for (const Ref<MeshRenderer>& r : meshes) {
    const MeshRenderer* mr = r.get();
    if (!mr || !mr->enabled() || !mr->sharedMaterial()) continue;
    const Material& m = *mr->sharedMaterial();
    const glm::vec3 d = toGlm(mr->transform().position()) - f.cameraPos;
    const float dist = glm::dot(d, f.cameraForward);
    const bool transparent = m.blend != BlendMode::kOpaque;
    order.emplace_back(static_cast<float>(m.renderQueue) * 1e7f + (transparent ? -dist : 0.f), mr);
  }
  // Opaque meshes of one queue share the same key and so keep the order in which they were
  // collected.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  for (const auto& [key, r] : order) drawMesh(*r, f);
  // Emitters follow all meshes and are tested against the depth those left. Each emitter is sorted
  // within itself; the emitters keep their collection order.
  for (const Ref<ParticleSystem>& p : emitters)
    if (ParticleSystem* ps = p.get()) drawParticles(*ps, f);
  if (warming_) warmParticleStates(world, f);

  // Leave plain state for whatever draws next (the UI sets up its own).
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  --depth_;
  exchangeCurrentCamera(previous);
  // depth_ has been lowered already, so above zero means another render() is still waiting further
  // up the stack.
  if (previous && depth_ > 0) {
    // Back into an outer pass that set its target up already: restore it.
    if (previous->targetTexture)
      previous->targetTexture->bindAsTarget();
    else
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, previous->pixelWidth(), previous->pixelHeight());
  }
}

// Redraws the depth of all shadow casters as seen from the light and leaves the matching
// world-to-map matrix in shadowMatrix_. It changes the framebuffer, viewport and depth state, so
// render() calls it before setting up its own target.
void Renderer::renderShadowMap(World& world, Camera& reference, Light& light) {
  shadowFrame_ = engine_.frameCount();
  const int size = std::clamp(settings_.shadowResolution, 256, 8192);
  if (gl_->shadowSize != size) {
    if (!gl_->shadowTex) glGenTextures(1, &gl_->shadowTex);
    glBindTexture(GL_TEXTURE_2D, gl_->shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    setShadowSampling();
    if (!gl_->shadowFbo) glGenFramebuffers(1, &gl_->shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gl_->shadowTex, 0);
    // The framebuffer has depth only, so its draw and read buffers are both set to none.
    const GLenum noColour = GL_NONE;  // glDrawBuffers: GL ES 3.0 has no glDrawBuffer
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    gl_->shadowSize = size;
  }

  // An orthographic box around the part of the view that shadows matter in.
  const float radius = settings_.shadowDistance * 0.5f;
  const Matrix4 inv = glm::inverse(reference.worldToCameraMatrix());
  const glm::vec3 eye = glm::vec3(inv[3]);
  const glm::vec3 forward = -glm::normalize(glm::vec3(inv[2]));
  const glm::vec3 centre = eye + forward * radius;
  const glm::vec3 dir = toGlm(light.transform().forward());
  // lookAt() needs an up vector that is not parallel to the view direction, so a nearly vertical
  // light uses z instead of y.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  Matrix4 lightView = glm::lookAt(centre - dir * radius * 2.f, centre, up);
  // Snap to whole texels so the edges do not crawl while the camera moves.
  const float texel = 2.f * radius / static_cast<float>(size);
  const glm::vec4 c = lightView * glm::vec4(centre, 1.f);
  const glm::vec3 shift(std::round(c.x / texel) * texel - c.x, std::round(c.y / texel) * texel - c.y, 0);
  lightView = glm::translate(Matrix4(1.f), shift) * lightView;
  // The light's viewpoint is two radii behind the centre and the far plane four radii away, which
  // puts the centre at mid-depth and takes in casters up to two radii towards the light.
  const Matrix4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.f, radius * 4.f);
  const Matrix4 lightViewProj = lightProj * lightView;
  // Maps clip space from -1..1 to the 0..1 of texture coordinates and depth: -1 * 0.5 + 0.5 = 0
  // and 1 * 0.5 + 0.5 = 1.
  Matrix4 bias(0.5f);
  bias[3] = glm::vec4(0.5f, 0.5f, 0.5f, 1.f);
  shadowMatrix_ = bias * lightViewProj;

  const GlProgram* p = program("Hidden/ShadowDepth");
  glBindFramebuffer(GL_FRAMEBUFFER, gl_->shadowFbo);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // The map has just been cleared, so without the depth shader it simply holds no casters.
  if (!p) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both sides of a triangle write depth, so open meshes such as planes cast whichever way they
  // face the light.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(p->id());
  uniform(*p, "u_viewProj", lightViewProj);
  // Goes through the whole world, not the camera's visible list: a caster off screen can still
  // throw its shadow into view.
  for (MeshRenderer* r : world.componentsOf<MeshRenderer>()) {
    if (!r || !r->enabled() || !r->castShadows || !r->mesh() || !r->sharedMaterial()) continue;
    // Blended materials cast no shadow.
    if (r->sharedMaterial()->blend != BlendMode::kOpaque) continue;
    if (!r->gameObject().activeInHierarchy()) continue;
    if (!r->mesh()->bindForDraw()) continue;
    uniform(*p, "u_model", localToWorldMatrix(r->transform()));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r->mesh()->indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }
}

// Sets everything a mesh shader may read that is the same for the whole pass. The program must be
// in use, and drawMesh() calls this before its own per-mesh values so that those win.
void Renderer::setFrameUniforms(const GlProgram& p, const Frame& f) {
  uniform(p, "u_viewProj", f.viewProj);
  uniform(p, "u_cameraPos", f.cameraPos);
  uniform(p, "u_time", static_cast<float>(engine_.time().time()));
  uniform(p, "u_lightDir", f.toLight);
  uniform(p, "u_lightColor", f.hasLight ? f.lightColor : glm::vec3(0));
  uniform(p, "u_ambient", rgb(settings_.ambientColor));
  uniform(p, "u_ambientGround", settings_.ambientGroundFactor);
  uniform(p, "u_specularOn", f.specular ? 1.f : 0.f);
  uniform(p, "u_shadowOn", f.shadows ? 1.f : 0.f);
  uniform(p, "u_shadowSoft", f.softShadows ? 1.f : 0.f);
  uniform(p, "u_shadowStrength", f.shadowStrength);
  uniform(p, "u_shadowBias", f.shadowBias);
  uniform(p, "u_shadowTexel", f.shadowTexel);
  uniform(p, "u_shadowNormalOffset", f.shadowNormalOffset);
  uniform(p, "u_shadowMatrix", f.shadowMatrix);
  if (const GLint l = p.location("u_shadowMap"); l >= 0) {
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    if (!gl_->shadowTex) {
      // Samplers of shadow type need a depth texture bound even when nothing casts.
      glGenTextures(1, &gl_->shadowTex);
      glBindTexture(GL_TEXTURE_2D, gl_->shadowTex);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
      setShadowSampling();
      gl_->shadowSize = 0;
    }
    glBindTexture(GL_TEXTURE_2D, gl_->shadowTex);
    glUniform1i(l, kShadowUnit);
  }
  const RenderSettings& s = settings_;
  // 0 is no fog, 1 linear, 2 exponential and 3 exponential squared.
  const int fogMode = !s.fog ? 0 : s.fogMode == FogMode::kLinear ? 1 : s.fogMode == FogMode::kExponential ? 2 : 3;
  uniformInt(p, "u_fogMode", fogMode);
  uniform(p, "u_fogColor", rgb(s.fogColor));
  uniform(p, "u_fogParams", glm::vec3(s.fogStartDistance, s.fogEndDistance, s.fogDensity));
}

// Uniforms keep their values in the program between draws, so the defaults are written each time;
// otherwise a material lacking a property would show the last one's. Texture unit 0 belongs to
// _MainTex, and the others take 1 to 6 in property order.
void Renderer::bindMaterial(const GlProgram& p, const Material& m) {
  // Defaults for what the built-in shaders read, then the material's own values.
  uniform(p, "_Color", glm::vec4(1));
  uniform(p, "_MainTex_ST", glm::vec4(1, 1, 0, 0));
  uniform(p, "_Glossiness", 0.5f);
  uniform(p, "_SpecularStrength", 0.3f);
  GLint unit = 1;
  bool mainBound = false;
  for (const auto& [name, value] : m.properties()) {
    const GLint l = p.location(name);
    // A property the shader does not read is passed over before it can use up a texture unit.
    if (l < 0) continue;
    if (const float* v = std::get_if<float>(&value)) {
      glUniform1f(l, *v);
    } else if (const glm::vec4* v4 = std::get_if<glm::vec4>(&value)) {
      glUniform4f(l, v4->x, v4->y, v4->z, v4->w);
    } else if (const Matrix4* mat = std::get_if<Matrix4>(&value)) {
      glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(*mat));
    } else if (const auto* tex = std::get_if<std::shared_ptr<Texture>>(&value)) {
      const bool isMain = name == "_MainTex";
      const GLint u = isMain ? 0 : unit++;
      if (u >= kShadowUnit) continue;
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
      // An empty main texture reads white; any other empty one reads as nothing (transparent black).
      (*tex ? static_cast<const Texture&>(**tex) : isMain ? *gl_->white : *gl_->clear).bind();
      glUniform1i(l, u);
      mainBound = mainBound || isMain;
    }
  }
  // Without a main texture, white leaves the colour it is multiplied with unchanged.
  if (!mainBound) {
    glActiveTexture(GL_TEXTURE0);
    gl_->white->bind();
    uniformInt(p, "_MainTex", 0);
  }
  glActiveTexture(GL_TEXTURE0);
}

// The camera's own enabled Skybox wins over the scene's. Null means the built-in gradient sky.
const Material* Renderer::skyMaterial(const Camera& camera) const {
  if (const Skybox* own = camera.gameObject().getComponent<Skybox>(); own && own->enabled() && own->material)
    return own->material.get();
  return settings_.skybox.get();
}

void Renderer::drawSky(const Matrix4& viewProj, const Frame& f, const Material* skybox) {
  const GlProgram* p = program(skybox ? skybox->shader() : "Sky");
  if (!p) return;
  glUseProgram(p->id());
  // The sky neither tests nor writes depth, so the cleared depth stays as it is for the meshes
  // that follow.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  uniform(*p, "u_invViewProj", glm::inverse(viewProj));
  uniform(*p, "u_lightDir", f.toLight);
  uniform(*p, "u_time", static_cast<float>(engine_.time().time()));
  uniform(*p, "_SkyTop", rgba(settings_.skyTop));
  uniform(*p, "_SkyHorizon", rgba(settings_.skyHorizon));
  uniform(*p, "_SkyBottom", rgba(settings_.skyBottom));
  // Without a light the sun gets no colour and no size, which hides the disc.
  uniform(*p, "_SunColor", f.hasLight ? glm::vec4(f.lightColor, 1) : glm::vec4(0));
  uniform(*p, "_SunSize", f.hasLight ? settings_.sunSize : 0.f);
  // Comes after the scene's sky values, so a skybox material with properties of the same names
  // overrides them.
  if (skybox) bindMaterial(*p, *skybox);
  // The triangle has no vertex data; the empty vertex array is there because core OpenGL will not
  // draw without one bound.
  glBindVertexArray(gl_->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

void Renderer::drawMesh(const MeshRenderer& r, const Frame& f) {
  const Material& m = *r.sharedMaterial();
  const GlProgram* p = program(m.shader());
  // Also ends here for an empty mesh. When it succeeds, the mesh's vertex array is bound for the
  // draw below.
  if (!p || !r.mesh()->bindForDraw()) return;
  glUseProgram(p->id());
  setFrameUniforms(*p, f);
  // Overrides what setFrameUniforms() has just written, so the order matters.
  if (!r.receiveShadows) uniform(*p, "u_shadowOn", 0.f);
  bindMaterial(*p, m);
  const Matrix4 model = localToWorldMatrix(r.transform());
  uniform(*p, "u_model", model);
  if (const GLint l = p->location("u_normalMatrix"); l >= 0) {
    // The inverse transpose keeps normals at right angles under uneven scale. With x doubled, a
    // surface direction (1, -1, 0) becomes (2, -1, 0) and its normal (1, 1, 0) becomes (0.5, 1,
    // 0): their dot product is still 0.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(n));
  }
  switch (m.blend) {
    case BlendMode::kOpaque:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::kAlpha:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Blended surfaces are tested against depth but do not write it, so that they do not block
      // others drawn after them.
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::kAdditive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
  if (m.twoSided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Clockwise fronts in the left-handed world stay clockwise on screen.
    // A model matrix that mirrors (negative determinant) turns them around.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    // Mirroring and invertCulling_ each swap the front side, so together they cancel out. An
    // object scaled by (-1, 1, 1) in an ordinary pass has counter-clockwise fronts.
    glFrontFace((invertCulling_ != mirrored) ? GL_CCW : GL_CW);
  }
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.mesh()->indices.size()), GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
}

// Turns the particles into camera-facing quads in the shared vertex scratch, which
// drawParticleQuads() then uploads and draws.
void Renderer::drawParticles(ParticleSystem& ps, const Frame& f) {
  const bool additive = ps.blend == BlendMode::kAdditive;
  const GlProgram* p = program(additive ? "Particles/Additive" : "Particles/Alpha");
  if (!p) return;
  // Back to front, so alpha blending composes in the right order.
  std::vector<const Particle*> sorted;
  sorted.reserve(ps.particles().size());
  for (const Particle& q : ps.particles()) sorted.push_back(&q);
  // Additive blending gives the same sum in any order, so the sort is spared.
  if (!additive) {
    std::sort(sorted.begin(), sorted.end(), [&](const Particle* a, const Particle* b) {
      return glm::dot(toGlm(a->position), f.cameraForward) > glm::dot(toGlm(b->position), f.cameraForward);
    });
  }
  std::vector<float>& v = gl_->particleVertices;
  v.clear();
  v.reserve(sorted.size() * 4 * kFloatsPerVertex);
  // Corners in order around the edge, as the index pattern 0, 1, 2 and 0, 2, 3 expects.
  const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const Particle* q : sorted) {
    const float half = ps.sizeOf(*q) * 0.5f;
    const Color c = ps.colorOf(*q);
    for (const glm::vec2 k : corners) {
      // Corners run from -1 to 1, so half the size gives the full width: a particle of size 1
      // reaches 0.5 to each side. The same corner values become texture coordinates 0 and 1.
      const glm::vec3 pos = toGlm(q->position) + (f.cameraRight * k.x + f.cameraUp * k.y) * half;
      const float vertex[kFloatsPerVertex] = {pos.x, pos.y, pos.z, 0, 0, 0, k.x * 0.5f + 0.5f,
                                              k.y * 0.5f + 0.5f, c.r, c.g, c.b, c.a};
      v.insert(v.end(), std::begin(vertex), std::end(vertex));
    }
  }
  drawParticleQuads(additive, ps.texture.get(), sorted.size(), f);
  stats_.particles += static_cast<int>(sorted.size());
}

void Renderer::warmParticleStates(World& world, const Frame& f) {
  // Every emitter the scene holds, shown or not, idle or not: a player's first
  // throttle (or the finish's fireworks) must not be the first draw of its kind.
  std::set<std::pair<bool, const Texture*>> kinds;
  // A set of blend and texture pairs, so many emitters of one kind cost a single draw. A null
  // texture counts as a kind of its own and draws with the soft disc.
  for (ParticleSystem* ps : world.componentsOf<ParticleSystem>())
    if (ps) kinds.emplace(ps->blend == BlendMode::kAdditive, ps->texture.get());
  // One quad of no size and no colour: the draw is made, nothing is drawn.
  const glm::vec3 at = f.cameraPos + f.cameraForward;
  const float vertex[kFloatsPerVertex] = {at.x, at.y, at.z, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0};
  std::vector<float>& v = gl_->particleVertices;
  v.clear();
  for (int corner = 0; corner < 4; ++corner) v.insert(v.end(), std::begin(vertex), std::end(vertex));
  for (const auto& [additive, texture] : kinds) drawParticleQuads(additive, texture, 1, f);
}

// Draws the first `quads` quads of gl_->particleVertices, which the caller must have filled with
// four vertices for each.
void Renderer::drawParticleQuads(bool additive, const Texture* texture, size_t quads, const Frame& f) {
  const GlProgram* p = program(additive ? "Particles/Additive" : "Particles/Alpha");
  if (!p) return;
  const std::vector<float>& v = gl_->particleVertices;
  glBindVertexArray(gl_->particleVao);
  // The index pattern never changes, so the buffer is rebuilt only to grow, at least doubling:
  // going from 100 to 101 quads makes room for 200. The vertex array bound above supplies the
  // element buffer that is written here.
  if (gl_->particleQuads < quads) {
    gl_->particleQuads = std::max(quads, gl_->particleQuads * 2);
    std::vector<uint32_t> idx;
    idx.reserve(gl_->particleQuads * 6);
    // Quad 1 uses vertices 4 to 7 and gets the indices 4, 5, 6 and 4, 6, 7.
    for (uint32_t i = 0; i < gl_->particleQuads; ++i)
      idx.insert(idx.end(), {i * 4, i * 4 + 1, i * 4 + 2, i * 4, i * 4 + 2, i * 4 + 3});
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  }
  // Unlike the element buffer, this binding is not part of the vertex array, so it has to be made
  // for the upload.
  glBindBuffer(GL_ARRAY_BUFFER, gl_->particleVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
  glUseProgram(p->id());
  uniform(*p, "u_viewProj", f.viewProj);
  glActiveTexture(GL_TEXTURE0);
  (texture ? *texture : static_cast<const Texture&>(*gl_->disc)).bind();
  uniformInt(*p, "_MainTex", 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  // Particles must not hide one another through depth; the depth test itself stays on from
  // render(), so solid meshes still cover them.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
}

}  // namespace rr
