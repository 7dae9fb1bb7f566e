#pragma once
// Drawn UI elements. A graphic that is a raycast target catches presses at its
// rectangle: it blocks what is drawn below it, and passes the press to the
// nearest button or slider on its object or above it.

#include <memory>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace rr {

class Graphic : public Component {
 public:
  UiColor color = UiColor::white();
  bool raycastTarget = true;
};

// A rectangle in a colour, optionally showing a sprite (multiplied by the colour).
class UiImage : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  std::string_view typeName() const override { return "UiImage"; }
};

// A panel is an image that usually covers its parent; as a raycast target it
// keeps presses away from what lies below it.
class Panel final : public UiImage {
 public:
  Panel() { color = {1, 1, 1, 0.4f}; }
  std::string_view typeName() const override { return "Panel"; }
};

}  // namespace rr
