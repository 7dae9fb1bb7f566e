#pragma once
// The root of a UI tree. It scales its canvas units to the screen: with the
// screen at the reference resolution one unit is one pixel; otherwise the scale
// follows the width (match 0), the height (match 1) or a blend in between
// (geometric, so that 0.5 keeps the area's proportion).

#include "platform/core/Component.h"
#include "platform/core/Screen.h"

namespace rr {

class Canvas final : public Component {
 public:
  float referenceWidth = 1280;
  float referenceHeight = 720;
  float matchWidthOrHeight = 0.5f;
  // Canvases draw in increasing order (and the last drawn is hit first); ties by creation.
  int sortOrder = 0;

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  static float scaleFactorFor(const Screen& screen, float refWidth, float refHeight, float match);

  std::string_view typeName() const override { return "Canvas"; }
};

}  // namespace rr
