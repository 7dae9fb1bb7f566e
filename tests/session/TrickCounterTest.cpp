// The ride's trick counter: which turns count as which flip, that a flip
// counts only once it has been landed, wheelies over two seconds, and what the
// HUD pop-up and the complete panel show.

#include <cmath>
#include <string>

#include "bike/BikeFixture.h"
#include "platform/ui/Text.h"
#include "session/TrickCounter.h"

namespace rr::test {
namespace {

// Positive degrees are backflips and negative ones front flips. A turn may fall a little short, so
// 330 counts as one and 690 as two, but 300 is none; extra degrees are dropped, so 400 is still
// one. From four turns on the name uses a number.
TEST(TrickNames, FlipsAreNamedByTheirWholeTurnsAndTheirSense) {
  struct Case {
    float turned;
    const char* name;
  };
  for (const Case& c :
       {Case{200, ""}, Case{-300, ""}, Case{330, "BACKFLIP"}, Case{400, "BACKFLIP"},
        Case{-360, "FRONT FLIP"}, Case{690, "DOUBLE BACKFLIP"}, Case{-720, "DOUBLE FRONT FLIP"},
        Case{1080, "TRIPLE BACKFLIP"}, Case{-1440, "4 x FRONT FLIP"}}) {
    SCOPED_TRACE(c.turned);
    EXPECT_EQ(TrickCounter::flipName(c.turned), c.name);
  }
  EXPECT_EQ(TrickCounter::wheelieName(3.24f), "WHEELIE 3.2 s");
}

// A bike frame the test turns by hand, marked in the air or on the ground as
// the wheel tracker would mark it.
class TrickCounterTest : public BikeFixture {
 protected:
  // Builds the least a TrickCounter needs: a bike, a GameManager that refers to it, and the texts
  // to write to. The batch stays open until the constructor ends, so it also spans the references
  // set after the counter is added.
  TrickCounterTest() {
    World::Batch batch(world());
    GameObject& root = world().create("PlayerBike");
    GameObject& frame = world().create("Body", &root.transform());
    frame.addComponent<BoxCollider>();
    body = &frame.addComponent<Rigidbody>();
    // Kinematic, so gravity and contacts do not turn the frame and pitch() alone decides its
    // angle.
    body->setKinematic(true);
    bike = &root.addComponent<Motorcycle_Controller>();
    bike->body = body;
    GameObject& gm = world().create("GameManager");
    GameManager& manager = gm.addComponent<GameManager>();
    manager.playerBike = root;
    manager.motorcycle = bike;
    GameObject& hud = world().create("Popup");
    popupText = &hud.addComponent<Text>();
    GameObject& panelRow = world().create("Summary");
    summary = &panelRow.addComponent<Text>();
    count = &world().create("Count").addComponent<Text>();
    counter = &world().create("TrickCounter").addComponent<TrickCounter>();
    counter->popup = hud;
    counter->popupText = *popupText;
    counter->summaryText = *summary;
    counter->countText = *count;
  }

  void pitch(float degrees) { body->transform().setRotation(Quaternion::euler(0, 0, degrees)); }

  // In the air, turning `degrees` in `seconds`, then down on the wheels.
  void flip(float degrees, double seconds = 1) {
    bike->inAir = true;
    collide::isFrontWheel = collide::isrearWheel = false;
    const int steps = static_cast<int>(seconds / 0.02);
    // Steps are 0.02 seconds long, so a flip of one second takes 50 of them. At -720 degrees that
    // is 14.4 per step, far below the half turn at which the direction of a rotation becomes
    // ambiguous.
    for (int i = 1; i <= steps; ++i) {
      pitch(degrees * static_cast<float>(i) / static_cast<float>(steps));
      physicsSteps(1);
    }
    // No physics step follows the landing here; the caller decides how long the bike rides on
    // afterwards.
    bike->inAir = false;
    collide::isFrontWheel = collide::isrearWheel = true;
    pitch(0);
  }

  // Plain pointers to components that the world owns.
  Rigidbody* body = nullptr;
  Motorcycle_Controller* bike = nullptr;
  TrickCounter* counter = nullptr;
  Text* popupText = nullptr;
  Text* summary = nullptr;
  Text* count = nullptr;
};

TEST_F(TrickCounterTest, ALandedFlipPopsUpAndIsListed) {
  physicsSteps(2);
  EXPECT_EQ(summary->text(), "NO TRICKS THIS RIDE");
  EXPECT_EQ(count->text(), "0");
  EXPECT_FALSE(counter->popup->activeSelf());
  flip(-720);
  // Ten steps are 0.2 seconds on the ground, too short for the flip to count; the twenty after
  // them bring it to 0.6.
  physicsSteps(10);
  EXPECT_EQ(counter->trickCount(), 0) << "counted before the landing was ridden out";
  physicsSteps(20);
  ASSERT_EQ(counter->trickCount(), 1);
  EXPECT_EQ(counter->tricks()[0], "DOUBLE FRONT FLIP");
  EXPECT_TRUE(counter->popup->activeSelf());
  EXPECT_EQ(popupText->text(), "DOUBLE FRONT FLIP");
  simulate(2);
  EXPECT_FALSE(counter->popup->activeSelf()) << "the pop-up stays up only for a moment";

  // Ten degrees short of a full turn still counts, and the new trick is listed after the older
  // one.
  flip(350);
  simulate(1);
  EXPECT_EQ(summary->text(), "TRICKS 2: DOUBLE FRONT FLIP, BACKFLIP");
  EXPECT_EQ(count->text(), "2");
}

TEST_F(TrickCounterTest, AFlipEndingInACrashOrShortOfATurnDoesNotCount) {
  physicsSteps(2);
  flip(250);
  simulate(1);
  EXPECT_EQ(counter->trickCount(), 0);
  flip(360);
  // Only 0.1 seconds after landing the flip is still pending, so the crash comes in time to cancel
  // it.
  physicsSteps(5);
  Motorcycle_Controller::crash = true;
  simulate(1);
  EXPECT_EQ(counter->trickCount(), 0);
}

TEST_F(TrickCounterTest, WheeliesCountOnlyOverTwoSeconds) {
  physicsSteps(2);
  bike->inAir = false;
  auto wheelie = [&](double seconds) {
    collide::isrearWheel = true;
    collide::isFrontWheel = false;
    pitch(25);
    // Rounded, since a quotient just below a whole number would lose a step if it were cut off.
    physicsSteps(static_cast<int>(std::lround(seconds / 0.02)));
    collide::isFrontWheel = true;
    pitch(0);
    // The counter needs one step with the front wheel down to see that the wheelie has ended.
    physicsSteps(1);
  };
  wheelie(1.5);
  EXPECT_EQ(counter->trickCount(), 0);
  // The name must say 3.2 and not 4.7: the short wheelie before it is not added on.
  wheelie(3.2);
  ASSERT_EQ(counter->trickCount(), 1);
  EXPECT_EQ(counter->tricks()[0], "WHEELIE 3.2 s");
}

}  // namespace
}  // namespace rr::test
