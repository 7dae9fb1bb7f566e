#pragma once
// Reading frames back and writing them as PNG files. All need a current GL
// context; each returns false (or an empty image) after a GL or file error.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/render/Color.h"

namespace rr {

class RenderTexture;

// RGBA8 pixels, rows from the top down (as image files store them).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  bool empty() const { return rgba.empty(); }
  // (x, y) with y counted from the top row. Out of range reads as transparent black.
  Color at(int x, int y) const;
};

// The default framebuffer (what the window shows), width × height from its bottom-left corner.
Image readScreen(int width, int height);
Image readRenderTexture(const RenderTexture& texture);
// Rows given bottom-up (as GL reads them) turned top-down.
Image imageFromBottomUp(int width, int height, const std::vector<uint8_t>& rgba);
bool savePng(const std::filesystem::path& file, const Image& image);

// The default framebuffer as a PNG.
bool saveScreenshot(const std::filesystem::path& file, int width, int height);
// A render texture as a PNG.
bool saveScreenshot(const std::filesystem::path& file, const RenderTexture& texture);

}  // namespace rr
