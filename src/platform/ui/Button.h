#pragma once
// A push button. A press and a release over it is a click; `onPressed` and
// `onReleased` serve the press-and-hold controls (the release fires wherever
// the pointer is let go). Shortcut keys (Input key names, gamepad buttons
// included) press and release the button like a finger on it, so the game is
// playable without a mouse.

#include <string>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace rr {

class Button final : public Selectable {
 public:
  UiEvent onClick;
  UiEvent onPressed;
  UiEvent onReleased;
  std::vector<std::string> shortcutKeys;
  // The screen's back button: the back keys (Escape, gamepad B) press it.
  bool isBackButton = false;
  // A press-and-hold control (it reacts to press and release, not to clicks).
  bool isHoldControl() const { return !onPressed.empty() || !onReleased.empty(); }

  // Runs the click as a completed press would (used by the shortcut keys).
  void click();

  // How the button's own image is tinted for its state.
  UiColor normalTint = UiColor::white();
  UiColor pressedTint{0.78f, 0.78f, 0.78f, 1};
  UiColor disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  UiColor currentTint() const;

  std::string_view typeName() const override { return "Button"; }

 protected:
  void pressed() override;
  void released(bool over) override;
};

}  // namespace rr
