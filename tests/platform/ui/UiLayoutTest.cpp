/*
 * Checks that anchors, pivot, position and size turn into the right screen rectangle. The tests
 * hang objects under the fixture's 1280 × 720 canvas, set their layout fields and compare
 * ui.screenRect with a rectangle worked out by hand, y growing upwards from the bottom left.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace rr {
namespace {

using test::UiFixture;

class UiLayoutTest : public UiFixture {};

TEST_F(UiLayoutTest, AnchorsPivotPositionAndSizePlaceTheRectangleInItsParent) {
  struct Case {
    const char* what;
    UiPoint2 anchorMin, anchorMax, pivot, position, size;
    UiRect expected;
  };
  // A size is added to the span between the anchors: the stretched row is 1280 - 40 = 1240 wide
  // around x 640, so it starts at 20. In the top right row the pivot lands on (1270, 700), and the
  // 100 × 50 box reaches left and down from it to (1170, 650).
  const Case cases[] = {
      {"centred, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
       {540, 310, 200, 100}},
      {"top right corner, pivot at its own corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50},
       {1170, 650, 100, 50}},
      {"bottom left, moved", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {10, 10}, {30, 40, 10, 10}},
      {"stretched with an inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20},
       {20, 10, 1240, 700}},
      {"bottom strip, stretched across", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 60},
       {0, 5, 1280, 60}},
  };
  for (const Case& c : cases) {
    GameObject& o = world().create(c.what, &canvas.transform());
    auto& rt = o.addComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    rt.sizeDelta = c.size;
    EXPECT_EQ(ui.screenRect(o), c.expected) << c.what;
  }
}

TEST_F(UiLayoutTest, CanvasScalesItsUnitsToTheScreen) {
  engine().setScreen({1920, 1080});
  GameObject& corner = world().create("Corner", &canvas.transform());
  corner.addComponent<RectTransform>().anchorAt({1, 0}, {-10, 10}, {100, 40});
  EXPECT_FLOAT_EQ(canvas.getComponent<Canvas>()->scaleFactor(), 1.5f);
  // Offset and size both scale by 1.5: the right edge is 1920 - 15 = 1905 and the width 150.
  EXPECT_EQ(ui.screenRect(corner), (UiRect{1905 - 150, 15, 150, 60}));

  // Width-only matching on a taller screen: scale from the width alone.
  EXPECT_FLOAT_EQ(Canvas::scaleFactorFor({640, 720}, 1280, 720, 0), 0.5f);
  // With 1 as the last argument the height alone decides: 720 / 720.
  EXPECT_FLOAT_EQ(Canvas::scaleFactorFor({640, 720}, 1280, 720, 1), 1.f);
}

TEST_F(UiLayoutTest, ChildrenFollowTheirParentsRectangleTransformOffsetAndScale) {
  GameObject& panel = box("Panel", canvas, 640, 360, 400, 200);
  GameObject& child = world().create("Child", &panel.transform());
  child.addComponent<RectTransform>().anchorAt({0, 0}, {0, 0}, {40, 20});  // parent's bottom left
  EXPECT_EQ(ui.screenRect(child), (UiRect{440, 260, 40, 20}));

  GameObject& filler = world().create("Filler", &panel.transform());  // no RectTransform: fills
  EXPECT_EQ(ui.screenRect(filler), (UiRect{440, 260, 400, 200}));

  // A slide-in moves the transform; a pop-in scales it about the pivot, children with it.
  panel.transform().setLocalPosition({100, -50, 0});
  EXPECT_EQ(ui.screenRect(child), (UiRect{540, 210, 40, 20}));
  // Put back first, so that the scale is tested without the offset.
  panel.transform().setLocalPosition({0, 0, 0});
  panel.transform().setLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(ui.screenRect(panel), (UiRect{540, 310, 200, 100}));
  // The child's corner lies (-200, -100) from the panel's pivot at (640, 360); halved, that gives
  // (540, 310).
  EXPECT_EQ(ui.screenRect(child), (UiRect{540, 310, 20, 10}));
}

}  // namespace
}  // namespace rr
