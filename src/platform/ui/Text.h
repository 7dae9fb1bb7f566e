#pragma once
// A text label: the string is laid out in the object's rectangle, wrapped at
// word boundaries to its width, lines placed by the alignment.

#include <string>

#include "platform/ui/Graphic.h"

namespace rr {

enum class TextAnchor {
  kUpperLeft, kUpperCenter, kUpperRight,
  kMiddleLeft, kMiddleCenter, kMiddleRight,
  kLowerLeft, kLowerCenter, kLowerRight,
};

class Text final : public Graphic {
 public:
  Text() { color = {0.1f, 0.1f, 0.1f, 1}; }

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

  float fontSize = 24;  // canvas units (line height ≈ 1.17 × fontSize)
  bool bold = false;
  TextAnchor alignment = TextAnchor::kUpperLeft;
  bool wrap = true;

  std::string_view typeName() const override { return "Text"; }

 private:
  std::string text_;
};

}  // namespace rr
