#pragma once
// Keyboard and gamepad navigation through the buttons and sliders on screen,
// for every screen without anything screen-specific:
//
//  - Arrow keys, the d-pad and the left stick move the focus to the nearest control in that
//    direction among the reachable ones: active, enabled, interactable, on a
//    canvas, and not covered (a press at its centre would reach it). The
//    first move focuses the top-left control (back buttons only when
//    nothing else is there). A focused slider takes left
//    and right as value steps.
//  - Return, Space and gamepad A press the focused control (release on key
//    up), ahead of any shortcut that key has.
//  - Escape, gamepad B and the phones' back key press the screen's back
//    button: a reachable button marked `isBackButton`, else one whose object
//    name ends in "Back" (the top-most if several).
//  - A key that is a shortcut of a live button stays that button's; a screen
//    with live press-and-hold controls (the ride) keeps every key for its
//    shortcuts, so steering keys never move a focus.
//  - The focus is shown (an outline drawn over the UI) from the first
//    navigation key until the next pointer press. When the focused control
//    goes away, the focus moves to a control that took its place (about the
//    same size at about the same spot), or else, as when a new panel opened,
//    to the new screen's top-left control.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/UiTypes.h"

namespace rr {

class GameObject;
class Input;
class Selectable;
class UiSystem;

class UiNavigation {
 public:
  explicit UiNavigation(UiSystem& ui) : ui_(ui) {}

  enum class Move { kUp, kDown, kLeft, kRight };

  // Key names (Input's) for each role.
  static std::optional<Move> moveOf(std::string_view key);
  static bool isConfirm(std::string_view key);
  static bool isBack(std::string_view key);

  // The controls the focus can reach now, in drawing order.
  std::vector<Selectable*> reachable() const;
  // The focused control while the focus is shown and it is still reachable.
  Selectable* focused() const;
  bool shown() const { return shown_; }
  void focus(Selectable* control);
  void hide() { shown_ = false; }

  // Moves the focus; the first move (or a move with the focus gone) picks the
  // top-left control. False when nothing is reachable.
  bool move(Move direction);
  // Once per frame and after every press: a shown focus whose control went
  // away moves on (see above).
  void refresh();
  // The back button a back key presses, or nullptr.
  Selectable* backButton() const;

  // The outline drawn around the focused control (pixels), if one is shown.
  std::optional<UiRect> highlight() const;

 private:
  UiSystem& ui_;
  Ref<Selectable> focus_;
  Selectable* firstInReadingOrder(const std::vector<Selectable*>& all) const;
  UiRect lastRect_{};  // where the focused control was last seen
  bool shown_ = false;
};

}  // namespace rr
