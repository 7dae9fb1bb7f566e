/*
 * Drives buttons and sliders with simulated pointers and keys and checks which bound operations
 * they call. Each test binds operations by name on the fixture's recorder, feeds in input, steps
 * the engine and compares the recorder's log, where order matters as much as content. clickAt
 * steps by itself, while direct presses, releases and key changes need a step before the log is
 * read. The log grows throughout a test, so later phases either clear it or expect the earlier
 * entries too.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"

namespace rr {
namespace {

using test::UiFixture;
using Calls = std::vector<std::string>;

class UiButtonTest : public UiFixture {};

TEST_F(UiButtonTest, ClickCallsTheBoundOperationsOnceWithTheirArguments) {
  Button& b = button("PlayBtn", canvas, 640, 360);
  b.onClick.bind(recorder.gameObject(), "Hit");
  // The bound 3 is handed to pick(int) and logged as "Pick 3"; operations run in the order they
  // were bound.
  b.onClick.bind(recorder.gameObject(), "Pick", 3);
  step();
  clickAt(b.gameObject());
  EXPECT_EQ(recorder.calls, (Calls{"Hit", "Pick 3"}));
  // Further frames without input must not repeat the click.
  step(3);
  EXPECT_EQ(recorder.calls.size(), 2u);

  // The button covers x 540 to 740 and y 320 to 400, far from this point.
  ui.click(10, 10);  // empty screen
  step();
  EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(UiButtonTest, ButtonsThatCannotBePressedDoNotFire) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because these lambdas capture nothing; the fixture and
    // the button come in as arguments.
    void (*arrange)(UiFixture&, Button&);
  };
  const Case cases[] = {
      {"not interactable", [](UiFixture&, Button& b) { b.setInteractable(false); }},
      {"covered by a later sibling image",
       [](UiFixture& f, Button&) {
         GameObject& cover = f.world().create("Cover", &f.canvas.transform());
         cover.addComponent<RectTransform>().stretch();
         cover.addComponent<Panel>();
       }},
      {"inside an inactive panel", [](UiFixture&, Button& b) {
         // Switches off the holder, not the button, so the button's own active flag stays on and
         // only its parent hides it.
         b.gameObject().transform().parent()->gameObject().setActive(false);
       }},
      {"button component disabled", [](UiFixture&, Button& b) { b.setEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own holder and button, so a state arranged for one case cannot make the
    // next one pass.
    GameObject& holder = world().create("Holder", &canvas.transform());
    Button& b = button("Btn", holder, 640, 360);
    b.onClick.bind(recorder.gameObject(), "Hit");
    // With the press bound as well, an empty log shows that neither half of the click got through.
    b.onPressed.bind(recorder.gameObject(), "Hold", true);
    c.arrange(*this, b);
    clickAt(b.gameObject());
    EXPECT_TRUE(recorder.calls.empty());
    world().destroyImmediate(holder);
    // The cover hangs from the canvas, not the holder, so it survives the holder's removal and
    // would block the cases after it.
    for (GameObject* o : world().objects())
      if (o->name() == "Cover") world().destroyImmediate(*o);
  }
}

TEST_F(UiButtonTest, PressesReachTheButtonThroughItsLabelButNotThroughAnInactiveOrNonTargetCover) {
  Button& b = button("Btn", canvas, 640, 360);
  b.onClick.bind(recorder.gameObject(), "Hit");
  GameObject& label = world().create("Label", &b.gameObject().transform());
  label.addComponent<Text>().setText("Play");  // a child drawn on top: passes the press up

  GameObject& hidden = world().create("HiddenCover", &canvas.transform());
  hidden.addComponent<RectTransform>().stretch();
  hidden.addComponent<Panel>();
  hidden.setActive(false);

  // Created last, the glass lies on top of its siblings, yet with raycastTarget off it lets the
  // press through.
  GameObject& glass = world().create("Glass", &canvas.transform());
  glass.addComponent<RectTransform>().stretch();
  glass.addComponent<UiImage>().raycastTarget = false;

  // The raycast reports the label, the topmost target, not the button; the click then works
  // because the press climbs to the label's parent.
  EXPECT_EQ(ui.raycast(ui.screenCentre(b.gameObject())), &label);
  clickAt(b.gameObject());
  EXPECT_EQ(recorder.calls, (Calls{"Hit"}));

  // The log keeps its single entry from the first click, so an unchanged list means the second one
  // was blocked.
  hidden.setActive(true);  // the same panel, now shown, blocks
  clickAt(b.gameObject());
  EXPECT_EQ(recorder.calls, (Calls{"Hit"}));
}

TEST_F(UiButtonTest, HoldAndReleaseFirePressedAndReleasedAndAClickOnlyOverTheButton) {
  Button& b = button("ThrottleBtn", canvas, 1100, 100);
  b.onPressed.bind(recorder.gameObject(), "Hold", true);
  b.onReleased.bind(recorder.gameObject(), "Hold", false);
  b.onClick.bind(recorder.gameObject(), "Hit");
  const ScreenPoint c = ui.screenCentre(b.gameObject());

  ui.press(c.x, c.y);
  // Five frames of holding give one "Hold true": the operation fires on the press, not on each
  // frame.
  step(5);
  EXPECT_EQ(recorder.calls, (Calls{"Hold true"}));
  EXPECT_TRUE(b.isPressed());
  EXPECT_TRUE(ui.release(c.x, c.y));
  step();
  // On letting go, the released operation runs before the click.
  EXPECT_EQ(recorder.calls, (Calls{"Hold true", "Hold false", "Hit"}));
  EXPECT_FALSE(ui.release(c.x, c.y)) << "nothing is held there any more";

  // Sliding off before letting go releases without a click.
  recorder.calls.clear();
  // The returned id lets the move and the release below act on this same finger.
  const int finger = ui.press(c.x, c.y);
  step();
  // The button covers x 1000 to 1200 and y 60 to 140, so (10, 700) is well outside it.
  input.pointerMove(finger, 10, 700);
  ui.releasePointer(finger, 10, 700);
  step();
  EXPECT_EQ(recorder.calls, (Calls{"Hold true", "Hold false"}));
}

TEST_F(UiButtonTest, TheDriversHoldOnAnObjectIsLetGoWhereTheObjectIsNow) {
  Button& b = button("JumpBtn", canvas, 1100, 300);
  b.onReleased.bind(recorder.gameObject(), "Hold", false);
  b.onClick.bind(recorder.gameObject(), "Hit");
  ui.holdObject(b.gameObject());
  step();
  // The release names the object, not a point, so it must look up the button's present place for
  // the click to count.
  b.gameObject().transform().setLocalPosition({-300, 0, 0});  // slid while held
  EXPECT_TRUE(ui.releaseObject(b.gameObject()));
  // The first release used up the hold, so a second one finds nothing to let go.
  EXPECT_FALSE(ui.releaseObject(b.gameObject()));
  step();
  EXPECT_EQ(recorder.calls, (Calls{"Hold false", "Hit"}));
}

TEST_F(UiButtonTest, TwoFingersHoldTwoControlsAtOnce) {
  Button& gas = button("Gas", canvas, 1100, 100);
  Button& lean = button("Lean", canvas, 180, 100);
  // Positive numbers mark presses and negative ones releases, so each log entry tells which
  // control did what.
  gas.onPressed.bind(recorder.gameObject(), "Pick", 1);
  gas.onReleased.bind(recorder.gameObject(), "Pick", -1);
  lean.onPressed.bind(recorder.gameObject(), "Pick", 2);
  lean.onReleased.bind(recorder.gameObject(), "Pick", -2);
  const ScreenPoint g = ui.screenCentre(gas.gameObject()), l = ui.screenCentre(lean.gameObject());
  ui.press(g.x, g.y);
  step();
  ui.press(l.x, l.y);
  step();
  ui.release(g.x, g.y);
  step();
  // No "Pick -2" appears: lifting the first finger leaves the second control held.
  EXPECT_EQ(recorder.calls, (Calls{"Pick 1", "Pick 2", "Pick -1"}));
  EXPECT_TRUE(lean.isPressed());
}

TEST_F(UiButtonTest, ShortcutKeysPressAndClickTheirButton) {
  Button& b = button("PauseBtn", canvas, 640, 360);
  b.shortcutKeys = {"escape", "gamepad start"};
  b.onPressed.bind(recorder.gameObject(), "Hold", true);
  b.onClick.bind(recorder.gameObject(), "Hit");
  // Pressed as "Escape" and released as "escape": key names match whatever their case.
  input.pressKey("Escape");
  step();
  EXPECT_EQ(recorder.calls, (Calls{"Hold true"}));
  input.releaseKey("escape");
  step();
  EXPECT_EQ(recorder.calls, (Calls{"Hold true", "Hit"}));

  // A tap shorter than a frame still clicks at once; let go and pressed
  // again within a frame, the key clicks and holds the button anew.
  input.pressKey("escape");
  input.releaseKey("escape");
  step();
  EXPECT_EQ(recorder.calls, (Calls{"Hold true", "Hit", "Hold true", "Hit"}));
  input.pressKey("escape");
  step();
  input.releaseKey("escape");
  input.pressKey("escape");
  step();
  EXPECT_EQ(recorder.calls, (Calls{"Hold true", "Hit", "Hold true", "Hit", "Hold true", "Hit", "Hold true"}));
  EXPECT_TRUE(b.isPressed());
  input.releaseKey("escape");
  step();
  // Letting go added an eighth entry, a "Hit". Cutting the log to four gives the last check a
  // known size, so anything the hidden button called would show.
  recorder.calls.resize(4);

  b.gameObject().setActive(false);
  input.pressKey("gamepad start");
  input.releaseKey("gamepad start");
  step();
  EXPECT_EQ(recorder.calls.size(), 4u) << "a hidden button ignores its keys";
}

// A cover on a canvas above takes a button's keys exactly where it takes its
// taps; buttons on the cover's own canvas keep theirs.
TEST_F(UiButtonTest, ACoverAboveKeepsKeysOffTheButtonsItCovers) {
  Button& home = button("Home", canvas, 640, 360);
  home.shortcutKeys = {"h"};
  home.onClick.bind(recorder.gameObject(), "Pick", 1);
  Button& corner = button("Corner", canvas, 100, 100, 80, 40);
  corner.shortcutKeys = {"c"};
  corner.onClick.bind(recorder.gameObject(), "Pick", 2);
  GameObject& coverRoot = world().create("Cover");
  coverRoot.addComponent<Canvas>().sortOrder = 900;
  // The sheet covers x 340 to 940 and y 160 to 560. Home, at 540 to 740 by 320 to 400, lies wholly
  // under it, while Corner ends at x 140.
  GameObject& sheet = box("Sheet", coverRoot, 640, 360, 600, 400);  // over Home, not over Corner
  sheet.addComponent<UiImage>();
  // Placed relative to the sheet's lower left corner, so its centre is at (340 + 500, 160 + 300) =
  // (840, 460) on screen.
  Button& close = button("Close", sheet, 500, 300, 60, 40);
  close.shortcutKeys = {"escape"};
  close.onClick.bind(recorder.gameObject(), "Pick", 3);
  const auto tap = [&](const std::string& k) {
    input.pressKey(k);
    input.releaseKey(k);
    step();
  };
  struct Case {
    const char* what;
    // These actions capture the test's locals, which a plain function pointer could not hold.
    std::function<void()> press;
    Calls calls;
  };
  // The order of the rows matters: the last one hides the cover for good, and the earlier ones
  // need it up.
  const Case cases[] = {
      {"the key of a covered button", [&] { tap("h"); }, {}},
      {"a tap on a covered button", [&] { clickAt(home.gameObject()); }, {}},
      {"the key of a button beside the cover", [&] { tap("c"); }, {"Pick 2"}},
      {"the key of a button on the cover", [&] { tap("escape"); }, {"Pick 3"}},
      {"a key once the cover is gone",
       [&] {
         coverRoot.setActive(false);
         tap("h");
       },
       {"Pick 1"}},
  };
  for (const Case& c : cases) {
    recorder.calls.clear();
    c.press();
    EXPECT_EQ(recorder.calls, c.calls) << c.what;
  }
}

TEST_F(UiButtonTest, ABindingToAMissingOperationOrDestroyedTargetLogsAndTheRestStillRun) {
  GameObject& gone = world().create("Gone");
  gone.addComponent<test::UiRecorder>();
  Button& b = button("Btn", canvas, 640, 360);
  b.onClick.bind(recorder.gameObject(), "NoSuchThing");
  b.onClick.bind(gone, "Hit");
  // Bound after the two broken bindings, so its "Hit" in the log proves that a failure does not
  // end the list.
  b.onClick.bind(recorder.gameObject(), "Hit");
  // Destroyed after binding and before the click, so the binding has to notice the loss when it is
  // called.
  world().destroyImmediate(gone);
  clickAt(b.gameObject());
  EXPECT_EQ(recorder.calls, (Calls{"Hit"}));
  EXPECT_TRUE(log().contains("UI Canvas/Btn: no operation NoSuchThing on Recorder"));
  EXPECT_TRUE(log().contains("UI Canvas/Btn: no operation Hit (target gone)"));
}

class UiSliderTest : public UiFixture {};

TEST_F(UiSliderTest, PressingAndDraggingMoveTheValueAndCallOnChangeWithIt) {
  GameObject& o = box("MusicSlider", canvas, 640, 360, 401, 40);
  Slider& s = o.addComponent<Slider>();
  s.onValueChanged.bind(recorder.gameObject(), "Volume");
  // Asks the slider which pixel stands for 0.75, so the test does not depend on how the track is
  // laid out.
  const ScreenPoint at = s.screenPointFor(0.75f);
  const int finger = ui.press(at.x, at.y);
  step();
  EXPECT_NEAR(s.value(), 0.75f, 1e-4f);
  ASSERT_EQ(recorder.values.size(), 1u);
  EXPECT_NEAR(recorder.values[0], 0.75f, 1e-4f);

  input.pointerMove(finger, 10000, at.y);  // far past the end: clamped
  step();
  EXPECT_EQ(s.value(), 1.f);
  ui.releasePointer(finger, 10000, at.y);
  step();
  // Two entries in all: the release adds none, because the value was already 1.
  EXPECT_EQ(recorder.values, (std::vector<float>{recorder.values[0], 1.f}));
}

TEST_F(UiSliderTest, CodeChangesNotifyOnlyWhenTheValueChanges) {
  GameObject& o = box("Slider", canvas, 640, 360, 300, 30);
  Slider& s = o.addComponent<Slider>();
  s.setMaxValue(10);
  s.wholeNumbers = true;
  s.onValueChanged.bind(recorder.gameObject(), "Volume");
  // Rounds to 3 and notifies. Of the next three calls only the clamp to 0 does so too, hence the
  // expected list of 3 and 0.
  s.setValue(3.4f);
  s.setValue(3.f);     // rounds to the same
  s.setValue(-5.f);    // clamps to 0
  s.setValueWithoutNotify(7);
  EXPECT_EQ(recorder.values, (std::vector<float>{3.f, 0.f}));
  EXPECT_EQ(s.value(), 7.f);
  // The value 7 set silently above exceeds the new maximum, so it drops to 5, and this change does
  // notify.
  s.setMaxValue(5);    // the value follows the new maximum
  EXPECT_EQ(s.value(), 5.f);
  EXPECT_EQ(recorder.values.back(), 5.f);
}

TEST_F(UiSliderTest, ANonInteractableOrCoveredSliderIgnoresPresses) {
  GameObject& o = box("Slider", canvas, 640, 360, 300, 30);
  Slider& s = o.addComponent<Slider>();
  s.setMaxValue(4);
  // First shows that moveSlider works on a free slider; otherwise the unchanged values below would
  // prove nothing.
  ui.moveSlider(s, 3);
  step();
  EXPECT_NEAR(s.value(), 3.f, 1e-4f);

  s.setInteractable(false);
  ui.moveSlider(s, 1);
  step();
  EXPECT_NEAR(s.value(), 3.f, 1e-4f);

  // Made interactable again, so only the dialog can be what stops the next move.
  s.setInteractable(true);
  GameObject& cover = world().create("Dialog", &canvas.transform());
  cover.addComponent<RectTransform>().stretch();
  cover.addComponent<Panel>();
  ui.moveSlider(s, 1);
  step();
  EXPECT_NEAR(s.value(), 3.f, 1e-4f);
}

}  // namespace
}  // namespace rr
