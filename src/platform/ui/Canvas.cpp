/*
 * Reduces the screen size and a reference resolution to a single scale, falling back to 1 when any
 * dimension is not positive.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace rr {

float Canvas::scaleFactorFor(const Screen& screen, float refWidth, float refHeight, float match) {
  if (refWidth <= 0 || refHeight <= 0 || screen.width <= 0 || screen.height <= 0) return 1.f;
  const float m = match < 0 ? 0 : (match > 1 ? 1 : match);
  const float logW = std::log2(static_cast<float>(screen.width) / refWidth);
  const float logH = std::log2(static_cast<float>(screen.height) / refHeight);
  // 2560×720 against 1280×720 gives logs 1 and 0, so match 0.5 yields 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const {
  return scaleFactorFor(engine().screen(), referenceWidth, referenceHeight, matchWidthOrHeight);
}

}  // namespace rr
