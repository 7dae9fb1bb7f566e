/*
 * Checks the pair of trigger volumes that tie the bike to a moving carrier and release it again.
 * Boarding parents the bike root to the carrier, makes its body heavy, hides the HUD and takes
 * control away; the leaving volume undoes all of this. The props reach the bike and session
 * through static instances, which the fixture fills in and clears again. Tests place the bike in a
 * volume or sail the carrier, then let physics steps deliver the trigger events.
 */
#include "bike/Motorcycle_Controller.h"
#include "platform/log/Log.h"
#include "props/MakeChild.h"
#include "props/PropFixture.h"
#include "props/Unchild.h"
#include "session/BodyTrigger.h"
#include "session/GameManager.h"

namespace rr::test {
namespace {

// A bike the way a level holds it: the session controller with its HUD, the
// rider's body trigger and the bike controller on inactive objects (their own
// hooks never run), and the bike root with its tagged main body in the scene.
class CarrierTest : public PropFixture {
 protected:
  // Centres of the two volumes, each 3 units wide: boarding covers x -1.5 to 1.5, leaving 18.5 to
  // 21.5.
  static constexpr Vector3 kBoard{0, 1, 0};
  static constexpr Vector3 kLeave{20, 1, 0};

  CarrierTest() {
    Motorcycle_Controller::isControllable = true;
    GameObject& holder = world().create("Holders");
    // Must come before the components are added beneath it, or their hooks could run.
    holder.setActive(false);
    auto& session = world().create("GameManager", &holder.transform()).addComponent<GameManager>();
    hud = &world().create("HUDPanel");
    session.HUDPanel = hud;
    GameManager::instance = &session;
    BodyTrigger::ins = &world().create("BodyTrigger", &holder.transform()).addComponent<BodyTrigger>();

    bike = &world().create("PlayerBike");
    // Well outside both volumes, so the step at the end of the constructor triggers nothing.
    bike->transform().setPosition({-10, 1, 0});
    GameObject& bodyObject = world().create("Body", &bike->transform());
    bodyObject.transform().setLocalPosition({0, 0.5f, 0});
    bodyObject.setTag("Player");
    bodyObject.addComponent<BoxCollider>().setSize({1.2f, 0.4f, 0.4f});
    body = &bodyObject.addComponent<Rigidbody>();
    // These values, 2, 1 and 2.5, are the ones the tests expect back after leaving.
    body->setMass(2);
    body->setDrag(1);
    body->setAngularDrag(2.5f);
    body->setUseGravity(false);
    auto& controller = world().create("Controller", &holder.transform()).addComponent<Motorcycle_Controller>();
    controller.body = body;
    Motorcycle_Controller::instance = &controller;

    carrier = &world().create("Boat");
    carrier->transform().setPosition({0, 0, 0});
    volume(kBoard, {3, 3, 3}, "Board").addComponent<MakeChild>().makeChildOf = carrier;
    volume(kLeave, {3, 3, 3}, "Leave").addComponent<Unchild>();
    step();
  }
  // The statics outlive the test, so they are cleared here to keep the next test from finding
  // objects of this one. The shutdown comes first, while the instances are still set.
  ~CarrierTest() override {
    shutdown();
    GameManager::instance.reset();
    BodyTrigger::ins.reset();
    Motorcycle_Controller::instance.reset();
    Motorcycle_Controller::isControllable = false;
  }

  // Sails the carrier along +x by `distance`, a little each physics step.
  void sail(float distance) {
    // Moves of 0.25 are small against the 3-unit volumes, so none is jumped over. For example,
    // sail(10) makes 40 moves; a remainder below 0.25 is dropped.
    const int steps = static_cast<int>(distance / 0.25f);
    for (int i = 0; i < steps; ++i) {
      carrier->transform().setPosition(carrier->transform().position() + Vector3{0.25f, 0, 0});
      physicsSteps(1);
    }
  }
  void expectBody(float mass, float drag, float angularDrag) {
    EXPECT_FLOAT_EQ(body->mass(), mass);
    EXPECT_FLOAT_EQ(body->drag(), drag);
    EXPECT_FLOAT_EQ(body->angularDrag(), angularDrag);
  }

  // Created in the world, not owned by the fixture.
  GameObject* hud;
  GameObject* bike;
  Rigidbody* body;
  GameObject* carrier;
};

TEST_F(CarrierTest, BoardingMakesTheBikeRideWithTheCarrierHeavyAndOutOfThePlayersHands) {
  // The body sits 0.5 above the bike's root, so lowering the root by 0.5 puts the body at the
  // volume's centre.
  bike->transform().setPosition(kBoard - Vector3{0, 0.5f, 0});
  physicsSteps(2);
  EXPECT_TRUE(log().contains("dorel make child "));
  EXPECT_EQ(bike->transform().parent(), &carrier->transform());
  // Taking a new parent must not shift the bike in the world.
  EXPECT_EQ(bike->transform().position(), (kBoard - Vector3{0, 0.5f, 0}));
  expectBody(50, 4, 5);
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_FALSE(Motorcycle_Controller::isControllable);
  sail(10);
  EXPECT_NEAR(body->position().x, 10, 0.3f);
}

TEST_F(CarrierTest, RoundTripRestoresMassDragParentControlsAndControllability) {
  bike->transform().setPosition(kBoard - Vector3{0, 0.5f, 0});
  physicsSteps(2);
  sail(20);  // the carrier takes the bike into the leaving volume
  EXPECT_TRUE(log().contains("dorel make unchild "));
  EXPECT_EQ(bike->transform().parent(), nullptr);
  expectBody(2, 1, 2.5f);
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_TRUE(Motorcycle_Controller::isControllable);
  const float leftAt = body->position().x;
  // The bike comes off near the volume's near face, 20 - 1.5 = 18.5, not at its centre. The
  // carrier sails on alone from there.
  EXPECT_NEAR(leftAt, kLeave.x - 1.5f, 0.5f);
  sail(5);
  EXPECT_NEAR(body->position().x, leftAt, 0.05f);
}

// The boarded state is faked by hand: another parent, no control, a hidden HUD and a mass of 50.
// Leaving must therefore work without anything remembered from boarding.
TEST_F(CarrierTest, LeavingWithoutBoardingGivesControlBackAndDetachesFromAnyParent) {
  GameObject& trailer = world().create("Trailer");
  bike->transform().setParent(&trailer.transform());
  Motorcycle_Controller::isControllable = false;
  hud->setActive(false);
  body->setMass(50);
  bike->transform().setPosition(kLeave - Vector3{0, 0.5f, 0});
  physicsSteps(2);
  EXPECT_EQ(bike->transform().parent(), nullptr);
  EXPECT_TRUE(Motorcycle_Controller::isControllable);
  EXPECT_TRUE(hud->activeSelf());
  expectBody(2, 1, 2.5f);
  EXPECT_FALSE(log().contains("dorel make child "));
}

TEST_F(CarrierTest, OtherTagsAndAMissingSessionAreHandledQuietly) {
  GameObject& crate = mover("Untagged");
  crate.transform().setPosition(kBoard);
  physicsSteps(2);
  EXPECT_EQ(crate.transform().parent(), nullptr);
  EXPECT_TRUE(Motorcycle_Controller::isControllable);

  // Without session and body trigger the bike is still parented and control still taken, but mass
  // and drag stay as they were.
  GameManager::instance.reset();
  BodyTrigger::ins.reset();
  bike->transform().setPosition(kBoard - Vector3{0, 0.5f, 0});
  physicsSteps(2);
  EXPECT_EQ(bike->transform().parent(), &carrier->transform());
  EXPECT_FALSE(Motorcycle_Controller::isControllable);
  expectBody(2, 1, 2.5f);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace rr::test
