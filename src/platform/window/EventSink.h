#pragma once
// Whatever reads raw window events (input, UI) implements this; the windowed
// runner forwards every SDL event to each registered sink, in order, during
// the input step of the frame.

union SDL_Event;

namespace rr {

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void handleEvent(const SDL_Event& event) = 0;
};

}  // namespace rr
