#pragma once
// Base of the UI controls the player presses. The UI system routes a pointer
// press to the control that owns the top-most raycast target under it, and
// keeps sending that pointer's moves and release to the same control.

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace rr {

class Selectable : public Component {
 public:
  // A non-interactable control swallows presses without reacting.
  bool interactable() const { return interactable_; }
  void setInteractable(bool on);

  // Held by a pointer or a shortcut key right now.
  bool isPressed() const { return pressCount_ > 0; }

  // Called by the UI system.
  virtual void pointerDown(ScreenPoint at);
  virtual void pointerDrag(ScreenPoint /*at*/) {}
  // `over` tells whether the release happened over this control.
  virtual void pointerUp(ScreenPoint at, bool over);

 protected:
  virtual void pressed() {}
  virtual void released(bool /*over*/) {}
  void onDisabled() override { pressCount_ = 0; }

 private:
  bool interactable_ = true;
  int pressCount_ = 0;
};

}  // namespace rr
