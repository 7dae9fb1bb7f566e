/*
 * Gathers keyboard, mouse, finger, gamepad and accelerometer input into one state that holds still
 * between input steps. handleEvent translates SDL events into calls to the feeding functions,
 * which only append to queue_. Once a frame readInput resets the per-frame state, replays the
 * queue in order through apply and applyPointer, works out the movement deltas and then tells the
 * listeners. Queries such as key() or touches() therefore don't see an event until the next
 * readInput, and code that runs while events are being queued must not take held_ or mouseHeld_ as
 * up to date.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace rr {

namespace {

std::string lowered(std::string_view s) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which the
  // bytes of a non-ASCII key name can be where char is signed.
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Input::Input(Engine& engine) : engine_(engine) {}

InputListener::~InputListener() {
  if (source_) source_->removeListener(*this);
}

Input::~Input() {
  // Clears the back pointers so that a listener destroyed later does not call removeListener on an
  // input that is gone.
  for (InputListener* l : listeners_) l->source_ = nullptr;
  closeDevices();
}

void Input::addListener(InputListener& listener) {
  // A listener belongs to one input at a time. Adding it again to the same input moves it to the
  // end of the list instead of registering it twice.
  if (listener.source_) listener.source_->removeListener(listener);
  listener.source_ = this;
  listeners_.push_back(&listener);
}

void Input::removeListener(InputListener& listener) {
  std::erase(listeners_, &listener);
  // Removing a listener that is attached to another input leaves that attachment alone.
  if (listener.source_ == this) listener.source_ = nullptr;
}

std::string Input::keyName(int sdlKeycode) {
  return lowered(SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKeycode)));
}

void Input::pressKey(std::string_view name) {
  queue_.push_back({.kind = Raw::Kind::kKeyDown, .key = lowered(name)});
}
void Input::releaseKey(std::string_view name) {
  queue_.push_back({.kind = Raw::Kind::kKeyUp, .key = lowered(name)});
}
void Input::pointerDown(int id, float x, float y) {
  queue_.push_back({.kind = Raw::Kind::kPointerDown, .pointer = id, .at = {x, y}});
}
void Input::pointerMove(int id, float x, float y) {
  queue_.push_back({.kind = Raw::Kind::kPointerMove, .pointer = id, .at = {x, y}});
}
void Input::pointerUp(int id, float x, float y) {
  queue_.push_back({.kind = Raw::Kind::kPointerUp, .pointer = id, .at = {x, y}});
}
void Input::mouseMove(float x, float y) {
  queue_.push_back({.kind = Raw::Kind::kHover, .pointer = kMousePointer, .at = {x, y}});
}
void Input::setAccelerometer(Vector3 g) { queue_.push_back({.kind = Raw::Kind::kTilt, .tilt = g}); }

float Input::axis(std::string_view name) const {
  if (name == "Mouse X") return mouseDelta_.x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisPerPixel;
  return 0.f;
}

bool Input::key(std::string_view name) const { return held_.contains(lowered(name)); }
bool Input::keyDown(std::string_view name) const { return down_.contains(lowered(name)); }
bool Input::keyUp(std::string_view name) const { return up_.contains(lowered(name)); }

void Input::readInput() {
  // Ended touches go before the start positions are taken. From here on the step only appends to
  // touches_, so startPositions[i] keeps matching touches_[i].
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::kEnded; });
  std::vector<ScreenPoint> startPositions;
  for (Touch& t : touches_) {
    t.phase = TouchPhase::kStationary;
    t.delta = {};
    startPositions.push_back(t.position);
  }
  down_.clear();
  up_.clear();
  keysDownList_.clear();
  keysUpList_.clear();
  pointerEvents_.clear();
  mouseDown_ = mouseUp_ = false;
  mouseAtLastFrame_ = mousePosition_;

  std::vector<Raw> raws;
  // The queue is emptied before the replay, so whatever is queued from here on waits for the next
  // step.
  raws.swap(queue_);
  for (const Raw& raw : raws) apply(raw);

  mouseDelta_ = {mousePosition_.x - mouseAtLastFrame_.x, mousePosition_.y - mouseAtLastFrame_.y};
  // Touches that began in this step lie past the end of startPositions and keep a zero delta. For
  // older ones several moves add up: from x 10 to 14 to 19 gives 9.
  for (size_t i = 0; i < startPositions.size() && i < touches_.size(); ++i)
    touches_[i].delta = {touches_[i].position.x - startPositions[i].x,
                         touches_[i].position.y - startPositions[i].y};
  // Goes over a copy, so a listener may add or remove registrations while being told without
  // upsetting the loop.
  for (InputListener* l : std::vector<InputListener*>(listeners_)) l->inputApplied(*this);
}

void Input::apply(const Raw& raw) {
  switch (raw.kind) {
    case Raw::Kind::kKeyDown:
      // Only a change from up to down counts, so a repeated press does not set keyDown() again. A
      // key pressed and released within one step ends up in both down_ and up_ but not in held_.
      if (held_.insert(raw.key).second) {
        down_.insert(raw.key);
        keysDownList_.push_back(raw.key);
      }
      break;
    case Raw::Kind::kKeyUp:
      if (held_.erase(raw.key) > 0) {
        up_.insert(raw.key);
        keysUpList_.push_back(raw.key);
      }
      break;
    case Raw::Kind::kTilt:
      acceleration_ = raw.tilt;
      break;
    case Raw::Kind::kHover:
      mousePosition_ = raw.at;
      break;
    default:
      applyPointer(raw);
  }
}

void Input::applyPointer(const Raw& raw) {
  const bool isMouse = raw.pointer == kMousePointer;
  // Skips ended touches, so an id used again within the same step starts a new touch while the
  // ended one stays listed.
  auto found = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) {
    return t.id == raw.pointer && t.phase != TouchPhase::kEnded;
  });
  const bool active = isMouse ? mouseHeld_ : found != touches_.end();
  PointerEvent::Kind kind;
  switch (raw.kind) {
    case Raw::Kind::kPointerDown:
      if (active) return;  // already down: a repeated press is dropped
      kind = PointerEvent::Kind::kDown;
      // May reallocate touches_, so `found` must not be used after this.
      if (!isMouse) touches_.push_back({.id = raw.pointer, .position = raw.at});
      break;
    case Raw::Kind::kPointerMove:
      if (!active && !isMouse) return;
      kind = PointerEvent::Kind::kMove;
      if (!isMouse) {
        found->position = raw.at;
        // A touch that began in this step stays kBegan even if it has already moved. A lift in the
        // same step does overwrite it with kEnded; pointerEvents_ still holds both transitions.
        if (found->phase != TouchPhase::kBegan) found->phase = TouchPhase::kMoved;
      }
      break;
    default:
      if (!active) return;
      kind = PointerEvent::Kind::kUp;
      if (!isMouse) {
        found->position = raw.at;
        found->phase = TouchPhase::kEnded;
      }
  }
  pointerEvents_.push_back({kind, raw.pointer, raw.at});

  // The mouse itself, or the first finger down while the mouse button is up, drives the mouse state.
  if (!isMouse && mouseFinger_ != raw.pointer) {
    // A finger takes over the mouse only by pressing while the button is up. With two fingers
    // down, lifting the first does not hand the mouse to the second.
    if (kind != PointerEvent::Kind::kDown || mouseHeld_) return;
    mouseFinger_ = raw.pointer;
  }
  mousePosition_ = raw.at;
  if (kind == PointerEvent::Kind::kDown) {
    mouseHeld_ = true;
    mouseDown_ = true;
  } else if (kind == PointerEvent::Kind::kUp) {
    mouseHeld_ = false;
    mouseUp_ = true;
    // -2 means no finger: finger ids are not negative and -1 is the mouse itself.
    mouseFinger_ = -2;
  }
}

// Scales window coordinates to drawable pixels, aims at the pixel's centre and flips y. With an
// 800x600 window and a 1600x1200 drawable, (0, 0) becomes (1, 1199). An unknown or zero-sized
// window leaves the scale at 1.
ScreenPoint Input::fromWindow(uint32_t windowId, int x, int y) const {
  const Screen& screen = engine_.screen();
  float sx = 1.f, sy = 1.f;
  if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && h > 0) {
      sx = static_cast<float>(screen.width) / w;
      sy = static_cast<float>(screen.height) / h;
    }
  }
  return {(static_cast<float>(x) + 0.5f) * sx,
          static_cast<float>(screen.height) - (static_cast<float>(y) + 0.5f) * sy};
}

void Input::handleEvent(const SDL_Event& e) {
  if (!devicesOpened_) openDevices();
  const Screen& screen = engine_.screen();
  switch (e.type) {
    case SDL_KEYDOWN:
      if (!e.key.repeat) pressKey(keyName(e.key.keysym.sym));
      break;
    case SDL_KEYUP:
      releaseKey(keyName(e.key.keysym.sym));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as finger events
      {
        ScreenPoint p = fromWindow(e.motion.windowID, e.motion.x, e.motion.y);
        // mouseHeld_ lags behind the queue, so the event's own button state is what recognises a
        // drag that starts before the next step.
        if (mouseHeld_ || (e.motion.state & SDL_BUTTON_LMASK))
          pointerMove(kMousePointer, p.x, p.y);
        else
          mouseMove(p.x, p.y);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      {
        ScreenPoint p = fromWindow(e.button.windowID, e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN)
          pointerDown(kMousePointer, p.x, p.y);
        else
          pointerUp(kMousePointer, p.x, p.y);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The mask keeps the id non-negative, clear of kMousePointer and of the -2 in mouseFinger_.
      const int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
      const float x = e.tfinger.x * static_cast<float>(screen.width);
      // SDL gives finger positions as fractions with y downwards: 0.25 on a height of 1200 becomes
      // 900.
      const float y = (1.f - e.tfinger.y) * static_cast<float>(screen.height);
      if (e.type == SDL_FINGERDOWN)
        pointerDown(id, x, y);
      else if (e.type == SDL_FINGERMOTION)
        pointerMove(id, x, y);
      else
        pointerUp(id, x, y);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name =
          SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (!name) break;
      const std::string keyNameText = std::string("gamepad ") + lowered(name);
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        pressKey(keyNameText);
      else
        releaseKey(keyNameText);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // The left stick acts as four keys, with a gap between pressing and
      // letting go so that a stick resting near the threshold does not chatter.
      const bool horizontal = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
      if (!horizontal && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
      const int v = e.caxis.value;  // y grows downwards
      const char* negative = horizontal ? "gamepad stick left" : "gamepad stick up";
      const char* positive = horizontal ? "gamepad stick right" : "gamepad stick down";
      // Each direction is judged by itself. At 17000 the positive key is pressed, at 12000 it
      // stays held, at 7000 it is released. A jump from 17000 to -17000 presses the negative key
      // and releases the positive one in the same event.
      for (const auto& [name, beyond] : {std::pair{negative, -v}, std::pair{positive, v}}) {
        // Judged against what was queued, not the last frame's keys: several
        // stick events may come between two frames.
        const bool held = stickHeld_.contains(std::string_view(name));
        if (!held && beyond > kStickPress) {
          stickHeld_.insert(name);
          pressKey(name);
        }
        if (held && beyond < kStickRelease) {
          stickHeld_.erase(std::string(name));
          releaseKey(name);
        }
      }
      break;
    }
    case SDL_WINDOWEVENT:
      // Keys and buttons let go while another window has the focus never
      // arrive: release them now rather than leave the bike accelerating.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // releaseKey only queues, so held_ does not change under this loop.
        for (const std::string& k : held_) releaseKey(k);
        // The stick's keys are released above too; forgetting them here lets a stick still pushed
        // over press again on its next motion event.
        stickHeld_.clear();
        // Only a button held by the mouse itself is let go here, not one held by a finger.
        if (mouseHeld_ && mouseFinger_ == -2) pointerUp(kMousePointer, mousePosition_.x, mousePosition_.y);
      }
      break;
    case SDL_SENSORUPDATE:
      // SDL reports acceleration in m/s², so dividing by standard gravity gives the units
      // setAccelerometer takes.
      if (accelerometer_ && e.sensor.which == SDL_SensorGetInstanceID(accelerometer_))
        setAccelerometer(Vector3{e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]} /
                         SDL_STANDARD_GRAVITY);
      break;
    default:
      break;
  }
}

void Input::openDevices() {
  // Set before anything can fail, so opening is tried only once.
  devicesOpened_ = true;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  const Uint32 wanted = SDL_INIT_SENSOR | SDL_INIT_GAMECONTROLLER;
  // Ownership is noted only when the subsystems were started here, so that closeDevices quits only
  // what this call began.
  if ((SDL_WasInit(wanted) != wanted) && SDL_InitSubSystem(wanted) == 0) ownsSubsystems_ = true;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    accelerometer_ = SDL_SensorOpen(i);
    // The first accelerometer that opens is used; one that fails to open passes the turn to the
    // next.
    if (accelerometer_) break;
  }
}

void Input::closeDevices() {
  // After SDL_Quit the devices are gone already.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  controllers_.clear();
  if (accelerometer_ && SDL_WasInit(SDL_INIT_SENSOR)) SDL_SensorClose(accelerometer_);
  accelerometer_ = nullptr;
  // Comes last, because the devices must be closed while their subsystems still run.
  if (ownsSubsystems_) SDL_QuitSubSystem(SDL_INIT_SENSOR | SDL_INIT_GAMECONTROLLER);
  ownsSubsystems_ = false;
}

}  // namespace rr
