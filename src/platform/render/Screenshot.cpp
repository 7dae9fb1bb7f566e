/*
 * Copies pixels back from GL and writes them out as PNG. Each saveScreenshot overload reads its
 * source, the default framebuffer or a render texture, into an Image and hands it to savePng. Both
 * readers pass GL's bottom-up rows through imageFromBottomUp, so the Image is top-down before it
 * is encoded. Without a current context the readers return an empty Image, which savePng answers
 * with false.
 */
#include "platform/render/Screenshot.h"

#include <stb_image_write.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <cstring>

#include "platform/render/Gl.h"
#include "platform/render/Texture.h"

namespace rr {

Color Image::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

Image imageFromBottomUp(int width, int height, const std::vector<uint8_t>& rgba) {
  Image img{width, height, std::vector<uint8_t>(rgba.size())};
  const size_t row = static_cast<size_t>(width) * 4;
  // In a 3-row image, source row 0 lands in row 2 and row 1 stays in the middle.
  for (int y = 0; y < height; ++y)
    std::memcpy(&img.rgba[static_cast<size_t>(height - 1 - y) * row], &rgba[static_cast<size_t>(y) * row], row);
  return img;
}

Image readScreen(int width, int height) {
  if (gl::contextGeneration() == 0 || width <= 0 || height <= 0) return {};
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Rows must be packed tightly to fit px: under an alignment of 8, a 3-pixel row of 12 bytes
  // would take up 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (glGetError() != GL_NO_ERROR) return {};
  return imageFromBottomUp(width, height, px);
}

Image readRenderTexture(const RenderTexture& texture) {
  if (gl::contextGeneration() == 0) return {};
  return imageFromBottomUp(texture.width(), texture.height(), texture.readPixels());
}

namespace {

void appendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

}  // namespace

bool savePng(const std::filesystem::path& file, const Image& image) {
  if (image.empty()) return false;
  std::string png;
  if (stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 4, image.rgba.data(),
                             image.width * 4) == 0)
    return false;
  // Never through a link, and only into a regular file.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st {};
  // Truncation waits until fstat has shown a regular file, which is why open is not given O_TRUNC.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0;
  // write may take fewer bytes than asked, so each pass resumes at done.
  for (size_t done = 0; ok && done < png.size();) {
    const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // close comes first in the test so the descriptor is released even when ok is already false.
  return ::close(fd) == 0 && ok;
}

bool saveScreenshot(const std::filesystem::path& file, int width, int height) {
  return savePng(file, readScreen(width, height));
}

bool saveScreenshot(const std::filesystem::path& file, const RenderTexture& texture) {
  return savePng(file, readRenderTexture(texture));
}

}  // namespace rr
