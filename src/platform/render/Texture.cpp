/*
 * Holds CPU-side images that reach GL lazily, and off-screen targets that can be drawn into,
 * sampled and read back. The Texture2D factories and load fill an RGBA8 byte vector, with row 0 at
 * the bottom as GL expects; no GL call happens until bind, which creates the texture and uploads
 * whenever the uploaded version differs from the current one. RenderTexture likewise defers its GL
 * objects to ensure, which its bind, bindAsTarget and readPixels each call first. Handles are
 * stored with their context generation, and one that is no longer live is created anew.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rr {

namespace {
// Clamps before scaling so the byte cannot wrap, then rounds to nearest: 0.5 gives 127.5 and so
// 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// i counts pixels, not bytes: pixel 3 fills bytes 12 to 15.
void put(std::vector<uint8_t>& px, size_t i, Color c) {
  px[i * 4 + 0] = toByte(c.r);
  px[i * 4 + 1] = toByte(c.g);
  px[i * 4 + 2] = toByte(c.b);
  px[i * 4 + 3] = toByte(c.a);
}

// Sets state on whatever texture is bound to GL_TEXTURE_2D, so the caller binds first. A mipmapped
// filter is honoured only when hasMips is true, because GL treats a texture lacking its mip levels
// as incomplete.
void applySampling(const Texture& t, bool hasMips) {
  const GLint wrap = t.wrap == TextureWrap::kRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  const bool nearest = t.filter == TextureFilter::kNearest;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  nearest ? GL_NEAREST
                          : (hasMips && t.filter == TextureFilter::kMipmapped
                                 ? GL_LINEAR_MIPMAP_LINEAR
                                 : GL_LINEAR));
}
}  // namespace

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {
  // Makes the buffer exactly the size glTexImage2D will read: missing bytes become 255 (opaque
  // white) and surplus ones are dropped.
  rgba_.resize(static_cast<size_t>(width_) * height_ * 4, 255);
}

Texture2D::~Texture2D() {
  if (tex_.live()) glDeleteTextures(1, &tex_.id);
}

std::shared_ptr<Texture2D> Texture2D::solid(Color c) {
  std::vector<uint8_t> px(4 * 4 * 4);
  for (size_t i = 0; i < 16; ++i) put(px, i, c);
  auto t = std::make_shared<Texture2D>(4, 4, std::move(px));
  t->name = "Solid";
  return t;
}

std::shared_ptr<Texture2D> Texture2D::checker(int size, int cells, Color a, Color b) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  // The two colours as bytes once; every pixel is a copy of one of them.
  std::vector<uint8_t> colours(8);
  put(colours, 0, a);
  put(colours, 1, b);
  // Cell width in pixels, kept at 1 or more so the divisions below are valid. With size 64 and 8
  // cells it is 8, and pixel (9, 3) has 1 + 0 = 1, odd, so it takes colour b.
  const int cell = std::max(1, size / std::max(1, cells));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      std::memcpy(&px[(static_cast<size_t>(y) * size + x) * 4], &colours[((x / cell + y / cell) % 2) * 4], 4);
  auto t = std::make_shared<Texture2D>(size, size, std::move(px));
  t->name = "Checker";
  return t;
}

std::shared_ptr<Texture2D> Texture2D::gradient(int width, int height, Color bottom, Color top) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // The first row is exactly bottom and the last exactly top; with height 5, row 2 is halfway. A
    // single row takes bottom, avoiding a division by zero.
    const Color c = lerp(bottom, top, height > 1 ? static_cast<float>(y) / (height - 1) : 0.f);
    for (int x = 0; x < width; ++x) put(px, static_cast<size_t>(y) * width + x, c);
  }
  auto t = std::make_shared<Texture2D>(width, height, std::move(px));
  t->name = "Gradient";
  // Clamping keeps linear filtering from blending the top row into the bottom one at the edges.
  t->wrap = TextureWrap::kClamp;
  return t;
}

std::shared_ptr<Texture2D> Texture2D::softDisc(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Maps pixel centres to -1..1, symmetric about the middle: with size 4, x = 0 gives -0.75
      // and x = 3 gives 0.75.
      const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1.f - r, 0.f, 1.f);
      // Smoothstep on the falloff, so alpha flattens out at both centre and rim. At r = 0.5, a is
      // 0.5 and alpha 0.5; at r = 0.75, a is 0.25 and alpha about 0.16. Colour stays white
      // throughout and only alpha varies.
      put(px, static_cast<size_t>(y) * size + x, {1, 1, 1, a * a * (3 - 2 * a)});
    }
  auto t = std::make_shared<Texture2D>(size, size, std::move(px));
  t->name = "SoftDisc";
  t->wrap = TextureWrap::kClamp;
  return t;
}

std::shared_ptr<Texture2D> Texture2D::load(const std::filesystem::path& file, std::string* error) {
  int w = 0, h = 0, channels = 0;
  // Rows are turned bottom-up here rather than through stb's process-wide
  // flip switch, which would change every other image loaded afterwards.
  stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = "cannot load texture '" + file.string() + "': " + stbi_failure_reason();
    return nullptr;
  }
  // stb was asked for 4 channels, so a row is w * 4 bytes whatever the file's own channel count.
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> px(row * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    std::copy_n(data + row * static_cast<size_t>(h - 1 - y), row, px.data() + row * static_cast<size_t>(y));
  stbi_image_free(data);
  auto t = std::make_shared<Texture2D>(w, h, std::move(px));
  t->name = file.stem().string();
  return t;
}

// Coordinates outside the image read the nearest edge pixel, whatever the wrap mode; y counts from
// the first stored row.
Color Texture2D::pixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture2D::bind() const {
  if (!tex_.live()) {
    glGenTextures(1, &tex_.id);
    tex_.generation = gl::contextGeneration();
    // A new GL texture has no contents, so this marker forces the upload below even though the
    // pixels have not changed.
    uploaded_ = ~0ull;
  }
  glBindTexture(GL_TEXTURE_2D, tex_.id);
  if (uploaded_ != version_) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba_.data());
    // Filter and wrap are read here, with the upload, so changing them afterwards shows only once
    // the pixels are uploaded again.
    const bool mips = filter == TextureFilter::kMipmapped;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    applySampling(*this, mips);
    uploaded_ = version_;
  }
}

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::max(1, width)), height_(std::max(1, height)), depthBits_(depthBits) {
  wrap = TextureWrap::kClamp;
  // Only level 0 is ever allocated for the colour texture, so plain linear filtering is used.
  filter = TextureFilter::kLinear;
}

RenderTexture::~RenderTexture() {
  if (fbo_.live()) glDeleteFramebuffers(1, &fbo_.id);
  if (color_.live()) glDeleteTextures(1, &color_.id);
  // Each handle is checked separately, since the depth buffer exists only when depthBits was above
  // 0.
  if (depth_.live()) glDeleteRenderbuffers(1, &depth_.id);
}

// Creates all the GL objects together, so a live framebuffer stands for the whole set. The
// caller's framebuffer binding is restored at the end, but the GL_TEXTURE_2D binding is left on
// the colour texture.
void RenderTexture::ensure() const {
  if (fbo_.live()) return;
  const uint64_t gen = gl::contextGeneration();
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenTextures(1, &color_.id);
  color_.generation = gen;
  glBindTexture(GL_TEXTURE_2D, color_.id);
  // A null pointer only allocates storage; the contents are undefined until something is drawn or
  // cleared.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  applySampling(*this, false);
  glGenFramebuffers(1, &fbo_.id);
  fbo_.generation = gen;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.id, 0);
  if (depthBits_ > 0) {
    glGenRenderbuffers(1, &depth_.id);
    depth_.generation = gen;
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.id);
    // Requests above 16 bits get 24 and those from 1 to 16 get 16; zero or less skips depth
    // altogether.
    glRenderbufferStorage(GL_RENDERBUFFER, depthBits_ > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                          width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.id);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void RenderTexture::bind() const {
  ensure();
  glBindTexture(GL_TEXTURE_2D, color_.id);
}

// Leaves the framebuffer bound and the viewport untouched; both are the caller's to manage.
void RenderTexture::bindAsTarget() const {
  ensure();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id);
}

// Rows come back bottom-up, as glReadPixels delivers them; readRenderTexture does the flip.
std::vector<uint8_t> RenderTexture::readPixels() const {
  ensure();
  std::vector<uint8_t> px(static_cast<size_t>(width_) * height_ * 4);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return px;
}

}  // namespace rr
