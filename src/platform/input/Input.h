#pragma once
// Touches, mouse, keys and the accelerometer, as the behaviours read them.
// Raw input (window events, or the feeding functions that tests and the
// headless driver use) is queued and takes effect at the next input step of
// the frame; the per-frame state (pressed/released this frame, movement since
// the last frame) is valid from that step to the next.
//
// Screen coordinates are pixels of the drawable, origin at the bottom left,
// y up (Screen.h).

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/window/EventSink.h"

struct _SDL_GameController;
struct _SDL_Sensor;

namespace rr {

struct ScreenPoint {
  float x = 0, y = 0;
  constexpr bool operator==(const ScreenPoint&) const = default;
};

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded };

struct Touch {
  int id = 0;
  ScreenPoint position{};
  ScreenPoint delta{};  // movement since the last frame, in pixels
  TouchPhase phase = TouchPhase::kBegan;
};

// One pointer transition applied during this frame's input step, in order.
// The mouse is pointer kMousePointer; touches keep their own ids.
struct PointerEvent {
  enum class Kind { kDown, kMove, kUp };
  Kind kind;
  int pointer;
  ScreenPoint position;
};

class Input;

// Told at the end of each input step, after the frame's state is final (the UI
// routes this frame's pointer and key events from here).
// Either side may go first: a listener leaves the input it listens to when it
// is destroyed, and an input that goes first forgets its listeners.
class InputListener {
 public:
  virtual ~InputListener();
  virtual void inputApplied(const Input& input) = 0;

 private:
  friend class Input;
  Input* source_ = nullptr;
};

class Input final : public EngineSystem, public EventSink {
 public:
  static constexpr int kMousePointer = -1;
  // The left stick presses "gamepad stick left/right/up/down" past kStickPress
  // (of ±32767) and lets go below kStickRelease.
  static constexpr int kStickPress = 16000;
  static constexpr int kStickRelease = 8000;
  // "Mouse X"/"Mouse Y" read one unit per ten pixels of movement.
  static constexpr float kMouseAxisPerPixel = 0.1f;

  explicit Input(Engine& engine);
  ~Input() override;

  // Frame step 1: applies everything queued since the last step.
  void readInput() override;
  // Windowed runner: every SDL event, before the frame that should see it.
  void handleEvent(const SDL_Event& event) override;

  // Feeding without a window. Key names as keyDown() takes them.
  void pressKey(std::string_view name);
  void releaseKey(std::string_view name);
  // A finger (id ≥ 0) or the mouse's primary button (kMousePointer).
  void pointerDown(int id, float x, float y);
  void pointerMove(int id, float x, float y);
  void pointerUp(int id, float x, float y);
  // The mouse moving without a button (hover; feeds "Mouse X"/"Mouse Y").
  void mouseMove(float x, float y);
  // In units of standard gravity; replaces what a sensor reports until it reports again.
  void setAccelerometer(Vector3 g);

  // Touches, in the order they began; ended touches are listed for the frame they end in.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }

  // Mouse: position, and the primary button. A touch also drives these (the
  // first finger acts as the mouse), as on a phone.
  ScreenPoint mousePosition() const { return mousePosition_; }
  bool mouseButton() const { return mouseHeld_; }
  bool mouseButtonDown() const { return mouseDown_; }
  bool mouseButtonUp() const { return mouseUp_; }
  // "Mouse X" or "Mouse Y": the mouse movement since the last frame; 0 for any other name.
  float axis(std::string_view name) const;

  // Keys by lower-case name: "left", "right", "up", "down", "space", "escape",
  // "return", "f11", "a" … and gamepad buttons as "gamepad a", "gamepad start",
  // "gamepad dpleft" … (the left stick as "gamepad stick left" …).
  bool key(std::string_view name) const;
  bool keyDown(std::string_view name) const;
  bool keyUp(std::string_view name) const;

  Vector3 acceleration() const { return acceleration_; }

  // This frame's pointer transitions and key presses/releases, in the order they happened.
  const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
  const std::vector<std::string>& keysDownThisFrame() const { return keysDownList_; }
  const std::vector<std::string>& keysUpThisFrame() const { return keysUpList_; }

  void addListener(InputListener& listener);
  void removeListener(InputListener& listener);

  // Lower-case key name for an SDL key code ("left", "f11", "left shift").
  static std::string keyName(int sdlKeycode);

 private:
  struct Raw {
    enum class Kind { kKeyDown, kKeyUp, kPointerDown, kPointerMove, kPointerUp, kHover, kTilt };
    Kind kind{};
    std::string key{};
    int pointer = 0;
    ScreenPoint at{};
    Vector3 tilt{};
  };
  void apply(const Raw& raw);
  void applyPointer(const Raw& raw);
  void openDevices();
  void closeDevices();
  ScreenPoint fromWindow(uint32_t windowId, int x, int y) const;

  Engine& engine_;
  std::vector<Raw> queue_;
  std::vector<Touch> touches_;
  std::vector<PointerEvent> pointerEvents_;
  std::set<std::string, std::less<>> held_, down_, up_;
  std::set<std::string, std::less<>> stickHeld_;  // stick keys as queued
  std::vector<std::string> keysDownList_, keysUpList_;
  ScreenPoint mousePosition_;
  ScreenPoint mouseAtLastFrame_;
  ScreenPoint mouseDelta_;
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
  int mouseFinger_ = -2;  // the finger acting as the mouse, if any
  Vector3 acceleration_;
  std::vector<InputListener*> listeners_;
  bool devicesOpened_ = false;
  bool ownsSubsystems_ = false;
  std::vector<_SDL_GameController*> controllers_;
  _SDL_Sensor* accelerometer_ = nullptr;
};

}  // namespace rr
