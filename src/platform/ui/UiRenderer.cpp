/*
 * Turns UI rectangles and lines of text into triangles and draws them with one shader program.
 * begin() sets the GL state, building the GL objects on first use, quad() and glyphs() append
 * vertices, and end() sends what is left. Vertices pile up while the texture stays the same; a
 * change of texture flushes them first, which keeps the drawing order. Textures made here are
 * remembered on the sprite or atlas together with this renderer's serial number, so a later
 * renderer knows to upload its own.
 */
#include "platform/ui/UiRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace rr {

namespace {

// GLSL ES 3.0; the version line is put in front when the program is built.
constexpr const char* kVertexSource = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One shader serves all three uses: a white texel leaves the plain vertex colour, a sprite is
// tinted by it, and a glyph texel (white, with coverage as alpha) gives text in that colour.
constexpr const char* kFragmentSource = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Atomic, so renderers made on different threads still get distinct numbers. Counting starts at 1,
// which leaves 0 unused.
std::atomic<uint64_t> gNextSerial{1};

GLuint compile(GLenum kind, const char* body) {
  // GLSL wants the version line ahead of everything else, so it is joined on here. Both versions
  // accept the same layout, in and out syntax, so the bodies are shared.
  const std::string source =
      std::string(epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n") + body;
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  // GL does not use 0 as a shader name, so init() can take it as the sign of failure.
  if (!ok) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint upload(int width, int height, const uint8_t* rgba) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // There are no mipmaps, and GL's default minifying filter expects them; without this line the
  // texture would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps linear filtering from blending in the opposite edge at the border.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex;
}

}  // namespace

UiRenderer::UiRenderer() : serial_(gNextSerial++) {}

UiRenderer::~UiRenderer() {
  // GL calls need a current context, so without one nothing is deleted here.
  if (!ready_ || !contextAvailable()) return;
  for (unsigned t : ownedTextures_) glDeleteTextures(1, &t);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

bool UiRenderer::contextAvailable() {
  // Comes first because the version query below needs a current context.
  if (!SDL_GL_GetCurrentContext()) return false;
  const int version = epoxy_gl_version();
  // Versions are encoded as major * 10 + minor: 3.3 is 33 and ES 3.0 is 30.
  return epoxy_is_desktop_gl() ? version >= 33 : version >= 30;
}

bool UiRenderer::init() {
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexSource);
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentSource);
  if (!vs || !fs) {
    // Sticky: begin() refuses from now on instead of compiling again each frame.
    failed_ = true;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // GL keeps an attached shader alive until its program lets go of it, so deleting here is just an
  // early release.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    failed_ = true;
    return false;
  }
  screenUniform_ = glGetUniformLocation(program_, "uScreen");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The attributes must match Vertex: position at byte 0, uv at byte 8, colour at byte 16, 32
  // bytes per vertex. The vertex array records the buffer bound at each pointer call, so vbo_ has
  // to be bound before them.
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = upload(1, 1, white);
  ready_ = true;
  return true;
}

bool UiRenderer::begin(int width, int height) {
  if (failed_ || !contextAvailable()) return false;
  if (!ready_ && !init()) return false;
  width_ = width;
  height_ = height;
  // Always onto the screen, whatever render target the 3D pass left bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Without a depth test, the order of submission alone decides what lies on top.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: a half transparent quad gives
  // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.5 * 0.5 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(screenUniform_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // current_ has to agree with the texture really bound, since use() skips the bind when they are
  // equal.
  current_ = white_;
  glBindTexture(GL_TEXTURE_2D, current_);
  vertices_.clear();
  return true;
}

void UiRenderer::use(unsigned texture) {
  if (texture == current_) return;
  // The waiting vertices belong to the old texture, so they go out before the binding changes.
  flush();
  current_ = texture;
  glBindTexture(GL_TEXTURE_2D, texture);
}

void UiRenderer::flush() {
  if (vertices_.empty()) return;
  // Giving the buffer a new store each time lets the driver avoid waiting for draws that still
  // read the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  vertices_.clear();
}

unsigned UiRenderer::uploadBetweenDraws(int width, int height, const uint8_t* rgba) {
  // The quads waiting to be drawn use the bound texture; the upload binds
  // its own, so they are drawn first and the binding put back after.
  flush();
  const GLuint texture = upload(width, height, rgba);
  glBindTexture(GL_TEXTURE_2D, current_);
  return texture;
}

unsigned UiRenderer::textureFor(const Sprite& sprite) {
  // A texture set from outside is used as it is and never joins ownedTextures_, so the destructor
  // leaves it alone.
  if (sprite.glTexture) return sprite.glTexture;
  if (sprite.uploadedBy == serial_) return sprite.uploadedTexture;
  // Too few pixels for the stated size (a 2 by 3 sprite needs 24 bytes) or no width: the quad then
  // shows its plain colour.
  if (sprite.rgba.size() < static_cast<size_t>(sprite.width) * sprite.height * 4 || sprite.width <= 0)
    return white_;
  // Rows come from the top; GL wants the bottom row first, so flip as we go.
  std::vector<uint8_t> flipped(sprite.rgba.size());
  const size_t row = static_cast<size_t>(sprite.width) * 4;
  for (int y = 0; y < sprite.height; ++y)
    std::copy_n(sprite.rgba.data() + row * static_cast<size_t>(sprite.height - 1 - y), row,
                flipped.data() + row * static_cast<size_t>(y));
  sprite.uploadedTexture = uploadBetweenDraws(sprite.width, sprite.height, flipped.data());
  sprite.uploadedBy = serial_;
  ownedTextures_.push_back(sprite.uploadedTexture);
  return sprite.uploadedTexture;
}

unsigned UiRenderer::textureFor(Font::Atlas& atlas) {
  if (atlas.uploadedBy == serial_) return atlas.glTexture;
  std::vector<uint8_t> rgba(static_cast<size_t>(atlas.width) * atlas.height * 4);
  for (int y = 0; y < atlas.height; ++y)
    for (int x = 0; x < atlas.width; ++x) {
      const size_t dst = (static_cast<size_t>(y) * atlas.width + x) * 4;
      // White with the coverage as alpha, so the vertex colour alone sets the text colour. Rows
      // are flipped here too, by reading from height - 1 - y.
      rgba[dst] = rgba[dst + 1] = rgba[dst + 2] = 255;
      rgba[dst + 3] = atlas.coverage[static_cast<size_t>(atlas.height - 1 - y) * atlas.width + x];
    }
  atlas.glTexture = uploadBetweenDraws(atlas.width, atlas.height, rgba.data());
  atlas.uploadedBy = serial_;
  ownedTextures_.push_back(atlas.glTexture);
  return atlas.glTexture;
}

void UiRenderer::quad(const UiRect& r, UiColor c, const Sprite* sprite) {
  // Has to precede the insert below: a change of texture flushes what has been collected, and
  // these vertices belong to the new one.
  use(sprite ? textureFor(*sprite) : white_);
  const UiRect uv = sprite ? sprite->uv : UiRect{0, 0, 1, 1};
  const Vertex v00{r.x, r.y, uv.x, uv.y, c.r, c.g, c.b, c.a};
  const Vertex v10{r.xMax(), r.y, uv.xMax(), uv.y, c.r, c.g, c.b, c.a};
  const Vertex v01{r.x, r.yMax(), uv.x, uv.yMax(), c.r, c.g, c.b, c.a};
  const Vertex v11{r.xMax(), r.yMax(), uv.xMax(), uv.yMax(), c.r, c.g, c.b, c.a};
  vertices_.insert(vertices_.end(), {v00, v10, v11, v00, v11, v01});
}

void UiRenderer::glyphs(Font& font, int pixelSize, std::u32string_view line, float x, float baseline,
                        UiColor c) {
  Font::Atlas& atlas = font.atlas(pixelSize);
  use(textureFor(atlas));
  // Whole pixels keep the glyphs sharp.
  float pen = std::round(x);
  const float base = std::round(baseline);
  for (char32_t ch : line) {
    // A character the atlas lacks takes no room, so the next one is drawn in its place. A space
    // adds no quad but still moves the pen.
    const Font::Glyph* g = atlas.find(ch);
    if (!g) continue;
    if (ch != U' ') {
      const Vertex v00{pen + g->x0, base + g->y0, g->u0, g->v0, c.r, c.g, c.b, c.a};
      const Vertex v10{pen + g->x1, base + g->y0, g->u1, g->v0, c.r, c.g, c.b, c.a};
      const Vertex v01{pen + g->x0, base + g->y1, g->u0, g->v1, c.r, c.g, c.b, c.a};
      const Vertex v11{pen + g->x1, base + g->y1, g->u1, g->v1, c.r, c.g, c.b, c.a};
      vertices_.insert(vertices_.end(), {v00, v10, v11, v00, v11, v01});
    }
    pen += g->advance;
  }
}

void UiRenderer::end() {
  // Sends the last batch while the program and vertex array are still bound.
  flush();
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
}

}  // namespace rr
