// Keyboard and gamepad focus on any screen: moving between reachable
// controls, confirming, going back, and leaving the keys to the shortcuts of
// screens that use them.

#include "platform/ui/UiFixture.h"
#include "platform/ui/UiNavigation.h"

namespace rr::test {
namespace {

class UiNavigationTest : public UiFixture {
 protected:
  void key(const std::string& name) {
    input.pressKey(name);
    step();
    input.releaseKey(name);
    step();
  }
  std::string focused() {
    const Selectable* s = ui.navigation().focused();
    return s ? s->gameObject().name() : "none";
  }
  // A 3 × 2 grid of buttons "B0" … "B5", rows from the top, each calling Pick with its index.
  void grid() {
    for (int i = 0; i < 6; ++i) {
      Button& b = button("B" + std::to_string(i), canvas, 300.f + 250.f * static_cast<float>(i % 3),
                         500.f - 200.f * static_cast<float>(i / 3));
      b.onClick.bind(recorder.gameObject(), "Pick", i);
    }
  }
};

TEST_F(UiNavigationTest, ArrowsTheDpadAndTheStickStepThroughAGridFromTheTopLeft) {
  grid();
  step();
  EXPECT_EQ(focused(), "none") << "no focus until a navigation key";
  struct Move {
    const char* key;
    const char* then;
  };
  const Move moves[] = {{"down", "B0"},
                        {"right", "B1"},
                        {"right", "B2"},
                        {"right", "B2"},
                        {"down", "B5"},
                        {"gamepad dpleft", "B4"},
                        {"gamepad dpup", "B1"},
                        {"up", "B1"},
                        {"gamepad dpdown", "B4"},
                        {"left", "B3"},
                        {"left", "B3"},
                        {"gamepad stick up", "B0"},
                        {"gamepad stick right", "B1"}};
  for (const Move& m : moves) {
    key(m.key);
    EXPECT_EQ(focused(), m.then) << m.key;
  }
  EXPECT_TRUE(recorder.calls.empty()) << "moving presses nothing";
}

TEST_F(UiNavigationTest, TheFocusSkipsControlsThatCannotBePressed) {
  grid();
  world().find("B1")->setActive(false);
  world().find("B2")->getComponent<Button>()->setInteractable(false);
  // B4 lies under a covering panel.
  GameObject& cover = box("Cover", canvas, 550, 300, 240, 160);
  cover.addComponent<Panel>();
  step();
  key("down");
  EXPECT_EQ(focused(), "B0");
  key("right");
  EXPECT_EQ(focused(), "B5") << "past the hidden, disabled and covered buttons";
  key("left");
  EXPECT_EQ(focused(), "B3");
  // A focused control that goes away hands the focus to one in its place,
  // else to the top-left one.
  Button& replacement = button("B3Open", canvas, 310, 305);
  world().find("B3")->setActive(false);
  step();
  EXPECT_EQ(focused(), "B3Open");
  replacement.gameObject().setActive(false);
  step();
  EXPECT_EQ(focused(), "B0");
  world().find("B0")->getComponent<Button>()->setInteractable(false);
  world().find("B5")->setActive(false);
  step();
  EXPECT_EQ(focused(), "none") << "nothing left to focus";
}

TEST_F(UiNavigationTest, ConfirmKeysPressTheFocusedControlAheadOfTheirShortcuts) {
  grid();
  Button& other = *world().find("B5")->getComponent<Button>();
  other.shortcutKeys = {"return"};
  step();
  key("return");  // no focus yet: the shortcut
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"Pick 5"});
  key("down");
  key("right");
  for (const char* confirm : {"return", "space", "gamepad a"}) key(confirm);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Pick 5", "Pick 1", "Pick 1", "Pick 1"}));
  // A pointer press hides the focus: Return is the shortcut's again.
  clickAt(*world().find("B3"));
  EXPECT_EQ(focused(), "none");
  key("return");
  EXPECT_EQ(recorder.calls.back(), "Pick 5");
}

TEST_F(UiNavigationTest, BackKeysPressTheNamedBackButtonOrOneNamedBack) {
  grid();
  Button& close = button("SettingBack", canvas, 100, 650, 120, 60);
  close.onClick.bind(recorder.gameObject(), "Pick", 10);
  step();
  key("escape");
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"Pick 10"});
  Button& marked = button("Leave", canvas, 1100, 650, 120, 60);
  marked.onClick.bind(recorder.gameObject(), "Pick", 11);
  marked.isBackButton = true;
  step();
  key("gamepad b");
  EXPECT_EQ(recorder.calls.back(), "Pick 11") << "a marked back button comes first";
  // A covered back button is not pressed.
  GameObject& cover = box("Cover", canvas, 640, 360, 1280, 720);
  cover.addComponent<Panel>();
  step();
  key("escape");
  EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(UiNavigationTest, ScreensWithHoldControlsKeepEveryKeyForTheirShortcuts) {
  grid();
  Button& gas = button("Throttle", canvas, 1100, 100, 150, 120);
  gas.onPressed.bind(recorder.gameObject(), "Hold", true);
  gas.onReleased.bind(recorder.gameObject(), "Hold", false);
  gas.shortcutKeys = {"up", "gamepad a"};
  step();
  key("gamepad dpdown");
  EXPECT_EQ(focused(), "none");
  key("gamepad a");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Hold true", "Hold false"}));
  // Once the hold controls are gone (a panel over the ride), the keys navigate.
  gas.gameObject().setActive(false);
  step();
  key("up");
  EXPECT_EQ(focused(), "B0");
}

TEST_F(UiNavigationTest, AFocusedSliderTakesLeftAndRightAsSteps) {
  GameObject& o = box("Volume", canvas, 640, 400, 400, 30);
  Slider& slider = o.addComponent<Slider>();
  slider.setValueWithoutNotify(0.5f);
  slider.onValueChanged.bind(recorder.gameObject(), "Volume");
  button("Below", canvas, 640, 200);
  step();
  key("down");
  EXPECT_EQ(focused(), "Volume");
  key("right");
  key("right");
  EXPECT_NEAR(slider.value(), 0.7f, 1e-5f);
  key("left");
  EXPECT_NEAR(slider.value(), 0.6f, 1e-5f);
  EXPECT_EQ(recorder.values.size(), 3u);
  key("down");
  EXPECT_EQ(focused(), "Below");
}

}  // namespace
}  // namespace rr::test
