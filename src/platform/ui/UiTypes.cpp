/*
 * Wraps moved-in pixels in a shared sprite; the caller supplies width × height × 4 bytes, and
 * nothing is uploaded here.
 */
#include "platform/ui/UiTypes.h"

namespace rr {

std::shared_ptr<Sprite> Sprite::fromPixels(std::string name, int width, int height,
                                           std::vector<uint8_t> rgba) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->width = width;
  s->height = height;
  s->rgba = std::move(rgba);
  return s;
}

}  // namespace rr
