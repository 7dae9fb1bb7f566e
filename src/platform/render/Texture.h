#pragma once
// Textures a material can sample: images in memory (solid, procedural or
// loaded from PNG) and render textures that cameras draw into.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/Color.h"
#include "platform/render/Gl.h"

namespace rr {

enum class TextureWrap { kRepeat, kClamp };
enum class TextureFilter { kNearest, kLinear, kMipmapped };

class Texture {
 public:
  virtual ~Texture() = default;
  Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  virtual int width() const = 0;
  virtual int height() const = 0;
  // Renderer only: binds the texture to the active unit, uploading first if needed.
  virtual void bind() const = 0;

  // A number unique within the run (see nextInstanceId).
  int instanceId() const { return instanceId_; }

  std::string name;
  TextureWrap wrap = TextureWrap::kRepeat;
  TextureFilter filter = TextureFilter::kMipmapped;

 private:
  int instanceId_ = nextInstanceId();
};

// RGBA8 pixels in memory, rows from the bottom up (GL's order).
class Texture2D final : public Texture {
 public:
  Texture2D(int width, int height, std::vector<uint8_t> rgba);
  ~Texture2D() override;

  static std::shared_ptr<Texture2D> solid(Color c);
  // `cells` squares along each side alternating between a and b.
  static std::shared_ptr<Texture2D> checker(int size, int cells, Color a, Color b);
  // Vertical gradient from `bottom` (row 0) to `top`.
  static std::shared_ptr<Texture2D> gradient(int width, int height, Color bottom, Color top);
  // A round spot fading to transparent at its edge (particles).
  static std::shared_ptr<Texture2D> softDisc(int size);
  // A PNG (or any format stb_image reads). nullptr with `error` filled on failure.
  static std::shared_ptr<Texture2D> load(const std::filesystem::path& file, std::string* error);

  int width() const override { return width_; }
  int height() const override { return height_; }
  void bind() const override;
  const std::vector<uint8_t>& pixels() const { return rgba_; }
  Color pixel(int x, int y) const;
  // Call after editing pixels through mutablePixels().
  std::vector<uint8_t>& mutablePixels() {
    ++version_;
    return rgba_;
  }

 private:
  int width_, height_;
  std::vector<uint8_t> rgba_;
  mutable gl::Handle tex_;
  mutable uint64_t uploaded_ = ~0ull;
  uint64_t version_ = 0;
};

// A colour texture with a depth buffer that a camera can render into.
class RenderTexture final : public Texture {
 public:
  // depthBits: 0 (no depth), 16 or 24.
  RenderTexture(int width, int height, int depthBits = 24);
  ~RenderTexture() override;

  int width() const override { return width_; }
  int height() const override { return height_; }
  int depthBits() const { return depthBits_; }
  void bind() const override;
  // Renderer only: makes it the draw target (creating the GL objects if needed).
  void bindAsTarget() const;
  // RGBA8 pixels, rows from the bottom up. Needs a current GL context.
  std::vector<uint8_t> readPixels() const;

 private:
  void ensure() const;
  int width_, height_, depthBits_;
  mutable gl::Handle fbo_, color_, depth_;
};

}  // namespace rr
