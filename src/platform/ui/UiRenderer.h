#pragma once
// Draws the UI with OpenGL after the 3D pass: coloured and textured quads and
// glyphs, batched by texture. Needs a current context of GL 3.3 core or
// GLES 3.0; available() says whether one is there.

#include <memory>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/UiTypes.h"

namespace rr {

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // True when a context is current and recent enough (checked by version, not by function pointers).
  static bool contextAvailable();

  // Starts a pass over a drawable of this size in pixels.
  bool begin(int width, int height);
  void quad(const UiRect& r, UiColor color, const Sprite* sprite = nullptr);
  // One line of glyphs with its pen starting at (x, baseline).
  void glyphs(Font& font, int pixelSize, std::u32string_view line, float x, float baseline, UiColor color);
  void end();

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  void use(unsigned texture);
  void flush();
  unsigned uploadBetweenDraws(int width, int height, const uint8_t* rgba);
  unsigned textureFor(const Sprite& sprite);
  unsigned textureFor(Font::Atlas& atlas);
  bool init();

  bool ready_ = false;
  bool failed_ = false;
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
  int screenUniform_ = -1;
  unsigned current_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<unsigned> ownedTextures_;  // sprites' and atlases' textures, freed with the renderer
  uint64_t serial_;                      // tells our uploads from an earlier renderer's
};

}  // namespace rr
