/*
 * Feeds keys, pointers, mouse moves, sensor values and SDL events into the Input system and checks
 * what a frame sees of them. Events are queued as they arrive and become visible at the next step,
 * so tests send first, step, then read. Held state lasts until a release, whereas down and up
 * edges, movement and ended touches last for one frame. SDL events take the same path after being
 * translated to key names and to pixels counted from the bottom left.
 */
#include "platform/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace rr {
namespace {

class InputTest : public test::EngineFixture {
 protected:
  // The engine takes ownership of the system and hands back a reference, which stays usable as
  // long as the fixture's engine does.
  InputTest() : input(engine().addSystem(std::make_unique<Input>(engine()))) {}
  Input& input;
};

TEST_F(InputTest, KeysAreHeldFromTheirPressAndReportDownAndUpForOneFrame) {
  // Key names are matched without regard to case: "Left", "left" and "LEFT" are one key.
  input.pressKey("Left");
  EXPECT_FALSE(input.key("left")) << "queued input waits for the next input step";
  step();
  EXPECT_TRUE(input.key("left"));
  EXPECT_TRUE(input.keyDown("LEFT"));
  EXPECT_FALSE(input.keyUp("left"));
  step();
  EXPECT_TRUE(input.key("left"));
  EXPECT_FALSE(input.keyDown("left"));
  input.releaseKey("left");
  step();
  EXPECT_FALSE(input.key("left"));
  EXPECT_TRUE(input.keyUp("left"));
  step();
  EXPECT_FALSE(input.keyUp("left"));
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameReportBothEdges) {
  // Both edges must survive although the key is already up when the frame reads it; looking only
  // at the held state would miss a quick tap.
  input.pressKey("space");
  input.releaseKey("space");
  input.releaseKey("up");  // never pressed: no edge
  step();
  EXPECT_TRUE(input.keyDown("space"));
  EXPECT_TRUE(input.keyUp("space"));
  EXPECT_FALSE(input.key("space"));
  EXPECT_FALSE(input.keyUp("up"));
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesWithMovementSinceTheLastFrame) {
  input.pointerDown(3, 100, 200);
  step();
  ASSERT_EQ(input.touchCount(), 1);
  // touch() takes a place in the list, while id is the pointer number given by the sender, so the
  // two needn't match.
  EXPECT_EQ(input.touch(0).id, 3);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::kBegan);
  EXPECT_EQ(input.touch(0).delta, (ScreenPoint{0, 0}));

  input.pointerMove(3, 104, 190);
  // From (100, 200) by way of (104, 190) to (110, 180): the frame reports the whole (10, -20), not
  // just the last leg.
  input.pointerMove(3, 110, 180);
  step();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::kMoved);
  EXPECT_EQ(input.touch(0).delta, (ScreenPoint{10, -20})) << "summed over the frame";

  step();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::kStationary);
  EXPECT_EQ(input.touch(0).delta, (ScreenPoint{0, 0}));

  input.pointerUp(3, 110, 180);
  step();
  ASSERT_EQ(input.touchCount(), 1) << "an ended touch is listed for its last frame";
  EXPECT_EQ(input.touch(0).phase, TouchPhase::kEnded);
  step();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, TheFirstFingerActsAsThePrimaryButtonAndASecondDoesNotTakeOver) {
  input.pointerDown(1, 10, 10);
  input.pointerDown(2, 500, 500);
  step();
  EXPECT_EQ(input.touchCount(), 2);
  EXPECT_TRUE(input.mouseButton());
  EXPECT_TRUE(input.mouseButtonDown());
  // The position stays with the first finger; the second one at (500, 500) is listed as a touch
  // but doesn't move the pointer.
  EXPECT_EQ(input.mousePosition(), (ScreenPoint{10, 10}));

  input.pointerUp(2, 500, 500);
  step();
  EXPECT_TRUE(input.mouseButton()) << "lifting the second finger leaves the first one holding";
  input.pointerUp(1, 12, 10);
  step();
  EXPECT_FALSE(input.mouseButton());
  EXPECT_TRUE(input.mouseButtonUp());
}

TEST_F(InputTest, MouseAxesReadMovementSinceTheLastFrameAtOneUnitPerTenPixels) {
  // Gives the mouse a known starting point in a frame of its own, so that only the later moves are
  // measured.
  input.mouseMove(100, 100);
  step();
  input.mouseMove(120, 100);
  input.mouseMove(130, 80);
  step();
  // x went from 100 to 130, so 30 pixels read as 3; y went from 100 to 80 and reads as -2.
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 3.f);
  EXPECT_FLOAT_EQ(input.axis("Mouse Y"), -2.f);
  EXPECT_EQ(input.axis("Horizontal"), 0.f);
  step();
  EXPECT_EQ(input.axis("Mouse X"), 0.f);
}

TEST_F(InputTest, AccelerometerReadsZeroUntilSetAndKeepsTheLastValue) {
  EXPECT_EQ(input.acceleration(), Vector3::zero());
  input.setAccelerometer({0.5f, -1, 0});
  step(2);
  EXPECT_EQ(input.acceleration(), (Vector3{0.5f, -1, 0}));
}

TEST_F(InputTest, SdlEventsAreTranslatedToKeyNamesAndBottomLeftPixels) {
  engine().setScreen({800, 600});
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F11;
  input.handleEvent(key);
  // The same event is sent again with another key and the repeat flag set, so "right" must stay
  // unpressed.
  key.key.repeat = 1;
  key.key.keysym.sym = SDLK_RIGHT;
  input.handleEvent(key);  // auto-repeat is not a press

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.25f;  // from the top
  input.handleEvent(finger);

  SDL_Event synthetic{};
  // SDL also reports a touch as a mouse event under this special mouse id. Taking both would count
  // one finger twice, hence the single pointer event expected below.
  synthetic.type = SDL_MOUSEBUTTONDOWN;
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  synthetic.button.button = SDL_BUTTON_LEFT;
  input.handleEvent(synthetic);  // the finger again, as a mouse: dropped

  step();
  EXPECT_TRUE(input.keyDown("f11"));
  EXPECT_FALSE(input.key("right"));
  ASSERT_EQ(input.touchCount(), 1);
  // x is 0.25 * 800 = 200. SDL measures y from the top, so it is flipped: 600 - 0.25 * 600 = 450.
  EXPECT_EQ(input.touch(0).position, (ScreenPoint{200, 450}));
  EXPECT_EQ(input.pointerEvents().size(), 1u);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.handleEvent(focus);
  step();
  EXPECT_TRUE(input.keyUp("f11")) << "keys held when the window loses the focus are let go";
  EXPECT_FALSE(input.key("f11"));
}

TEST_F(InputTest, TheLeftStickPressesDirectionKeysWithAGapBeforeLettingGo) {
  struct Move {
    Uint8 axis;
    Sint16 value;
    const char* held;  // the stick key held afterwards, or ""
  };
  // The rows build on one another. A press needs more than 12000 and is there by 20000; once held,
  // 10000 still keeps it and 2000 lets go. The gap stops a stick resting near one limit from
  // flickering. In the last row "up" is held because the left stick was left at -25000.
  const Move moves[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 12000, ""},                     // not far enough
      {SDL_CONTROLLER_AXIS_LEFTX, 20000, "gamepad stick right"},
      {SDL_CONTROLLER_AXIS_LEFTX, 10000, "gamepad stick right"},  // inside the gap: still held
      {SDL_CONTROLLER_AXIS_LEFTX, 2000, ""},
      {SDL_CONTROLLER_AXIS_LEFTX, -30000, "gamepad stick left"},
      {SDL_CONTROLLER_AXIS_LEFTX, 30000, "gamepad stick right"},  // straight across
      {SDL_CONTROLLER_AXIS_LEFTX, 0, ""},
      {SDL_CONTROLLER_AXIS_LEFTY, 25000, "gamepad stick down"},   // y grows downwards
      {SDL_CONTROLLER_AXIS_LEFTY, -25000, "gamepad stick up"},
      {SDL_CONTROLLER_AXIS_RIGHTX, 30000, "gamepad stick up"},    // the right stick is not read
  };
  for (const Move& m : moves) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = m.axis;
    e.caxis.value = m.value;
    input.handleEvent(e);
    step();
    // All four directions are checked after each move, so a key left held after the stick crosses
    // to the other side would show.
    for (const char* k : {"gamepad stick left", "gamepad stick right", "gamepad stick up", "gamepad stick down"})
      EXPECT_EQ(input.key(k), std::string_view(k) == m.held) << k << " after " << m.value;
  }
  // Back to the middle, then out and back between two frames: pressed and
  // let go in that one frame, not left held.
  auto stickY = [&](Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = value;
    input.handleEvent(e);
  };
  // The table ends with "up" held, so the stick is centred in a frame of its own; otherwise the
  // next push would give no new down edge.
  stickY(0);
  step();
  stickY(-30000);
  stickY(0);
  step();
  EXPECT_TRUE(input.keyDown("gamepad stick up"));
  EXPECT_FALSE(input.key("gamepad stick up"));
}

}  // namespace
}  // namespace rr
