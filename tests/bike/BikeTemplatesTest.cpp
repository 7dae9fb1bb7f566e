// What the session controller, the cameras and the rider's triggers expect to
// find on every bike template.

#include <set>
#include <string>

#include "bike/BikeFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace rr::test {
namespace {

// BikeFixture's constructor resets the static wheel and crash flags before each test, so a test
// here may set them without undoing it.
class BikeTemplatesTest : public BikeFixture {};

// Puts all the bikes in one world and runs no simulation step, so what it checks is each bike as
// instantiated.
TEST_F(BikeTemplatesTest, EveryBikeCarriesTheObjectsTheGameLooksFor) {
  const auto bikes = makeBikeTemplates();
  ASSERT_GE(bikes.size(), 6u);
  std::set<std::string> names;
  std::set<float> speeds;
  for (size_t i = 0; i < bikes.size(); ++i) {
    SCOPED_TRACE(bikes[i].name);
    // Spaced 10 m apart along x (bike 3 stands at x = 30) so that neighbours do not overlap.
    GameObject& root = *world().instantiate(bikes[i], {10.f * static_cast<float>(i), 2, 0},
                                            Quaternion::identity());
    names.insert(root.name());
    EXPECT_NE(root.name().find("Bike"), std::string::npos);
    auto* c = root.getComponent<Motorcycle_Controller>();
    ASSERT_NE(c, nullptr);
    // Templates come set for mobile; BikeFixture::spawn() turns this off so that the arrow keys
    // drive the bike.
    EXPECT_TRUE(c->forMobile);
    speeds.insert(c->speed);

    // The frame: a direct child named "Body", tagged "Player", with the motor sound.
    ASSERT_TRUE(c->body);
    GameObject& body = c->body->gameObject();
    EXPECT_EQ(body.name(), "Body");
    EXPECT_EQ(body.transform().parent(), &root.transform());
    EXPECT_TRUE(body.compareTag("Player"));
    EXPECT_NE(body.getComponent<Collider>(), nullptr);
    auto* motor = body.getComponent<AudioSource>();
    ASSERT_NE(motor, nullptr);
    EXPECT_TRUE(motor->loop);
    ASSERT_GE(body.transform().childCount(), 2);  // the follow camera's two points
    // The next line takes child 5, counted from zero, so at least six must exist. The order counts
    // too: a child added ahead of the rider shifts it off that index.
    ASSERT_GE(root.transform().childCount(), 6);
    EXPECT_EQ(root.transform().child(5)->gameObject().name(), "Biker");
    ASSERT_NE(root.transform().find("Biker"), nullptr);

    // Wheels with their trackers, forks, joints and the exhaust.
    for (Rigidbody* rb : {c->frontFork.get(), c->rearFork.get(), c->frontWheel.get(), c->rearWheel.get()}) {
      ASSERT_NE(rb, nullptr);
      EXPECT_EQ(rb->gameObject().layer(), layer::kMotorcycle);
    }
    // The contact tracker picks its shared flag by the wheel's name; CollideTest shows that a name
    // holding both words drives both flags.
    EXPECT_NE(c->frontWheel->gameObject().name().find("front"), std::string::npos);
    EXPECT_NE(c->rearWheel->gameObject().name().find("rear"), std::string::npos);
    EXPECT_NE(c->frontWheel->getComponent<collide>(), nullptr);
    EXPECT_NE(c->rearWheel->getComponent<collide>(), nullptr);
    ASSERT_TRUE(c->exhaust);
    EXPECT_FALSE(c->exhaust->playOnAwake);

    // The rider: ragdoll on its own layer, tied by hands, feet and hips.
    for (HingeJoint* j : {c->leftHand.get(), c->rightHand.get(), c->leftFoot.get(), c->rightFoot.get()}) {
      ASSERT_NE(j, nullptr);
      EXPECT_EQ(j->connectedBody(), c->body.get());
      EXPECT_EQ(j->gameObject().layer(), layer::kRagdoll);
    }
    ASSERT_TRUE(c->hips);
    EXPECT_EQ(c->hips->connectedBody(), c->body.get());
    // With equal targets, leaning back and leaning forward would pull the hips to the same place.
    EXPECT_NE(c->leanBackwardTargetPosition, c->leanForwardTargetPosition);
    for (const char* bone : {"Spine", "Spine/Head", "Spine/LeftUpperArm/LeftForeArm",
                             "Spine/RightUpperArm/RightForeArm", "LeftThigh/LeftShin", "RightThigh/RightShin"})
      EXPECT_NE(root.transform().find(std::string("Biker/") + bone), nullptr) << bone;
    // Every rider part is drawn with the one shared rider material.
    for (auto* r : root.transform().find("Biker")->gameObject().getComponentsInChildren<MeshRenderer>()) {
      const std::string& part = r->gameObject().name();
      // These three parts may have materials of their own; a new part under any other name has to
      // use the shared one.
      if (part != "Helmet" && part != "Visor" && part != "Boot") {
        EXPECT_EQ(r->sharedMaterial(), riderMaterial()) << part;
      }
    }
  }
  // The set drops duplicates, so equal sizes mean that no two bikes share a name.
  EXPECT_EQ(names.size(), bikes.size());
  EXPECT_GT(speeds.size(), 1u);
}

TEST_F(BikeTemplatesTest, WheelRaysHitTheFloorOnlyWhenTheBikeStandsOnIt) {
  floor();
  auto& c = spawn({0, 0.05f, 0}, 0, false);
  simulate(1);
  EXPECT_TRUE(c._is_front_wheel_on_ground);
  EXPECT_TRUE(c._is_rear_wheel_on_ground);
  // Every body moves by the same 10 m, which keeps the joints between them unstretched.
  for (Rigidbody* rb : c.gameObject().getComponentsInChildren<Rigidbody>())
    rb->setPosition(rb->position() + Vector3{0, 10, 0});
  // One step refreshes the ray results while the bike has hardly begun to fall.
  physicsSteps(1);
  EXPECT_FALSE(c._is_front_wheel_on_ground) << "the ray must not find the bike itself";
  EXPECT_FALSE(c._is_rear_wheel_on_ground);
}

TEST_F(BikeTemplatesTest, LeaningShiftsTheRiderAlongTheSeat) {
  floor();
  auto& c = spawn({0, 0.05f, 0}, 0, false);
  simulate(1);
  Transform& pelvis = *c.gameObject().transform().find("Biker");
  c.FreezeBike();  // the bike held still: only the rider moves
  // Measured in the frame's own space, so any movement or tilt of the bike itself does not count
  // as leaning.
  auto seatX = [&] { return c.body->transform().inverseTransformPoint(pelvis.position()).x; };
  const float normal = seatX();
  input.pressKey("right");
  simulate(1.2);
  const float forward = seatX();
  // Released before the other key goes down, so the two leans are never held together.
  input.releaseKey("right");
  input.pressKey("left");
  simulate(1.2);
  const float back = seatX();
  // Forward over the tank, then back to where the straight arms stop the rider.
  EXPECT_GT(forward, normal + 0.1f);
  // Compared with the forward position, not the normal one, because the arms may stop the rider
  // close to where it started.
  EXPECT_LT(back, forward - 0.1f);
}

TEST_F(BikeTemplatesTest, ACrashedRiderFallsOffOnceItsJointsAreGone) {
  floor();
  auto& c = spawn({0, 0.05f, 0}, 0, false);
  simulate(0.5);
  GameObject& rider = c.gameObject().transform().find("Biker")->gameObject();

  // The casts give the list one element type, as hinge and hips joints differ. All five must go: a
  // single one left would tow the rider along with the bike.
  for (Joint* j : {static_cast<Joint*>(c.leftHand.get()), static_cast<Joint*>(c.rightHand.get()),
                   static_cast<Joint*>(c.leftFoot.get()), static_cast<Joint*>(c.rightFoot.get()),
                   static_cast<Joint*>(c.hips.get())})
    world().destroy(*j);
  Motorcycle_Controller::crashed = true;
  // Passing false lets the bike and ragdoll layers collide with each other.
  physics().ignoreLayerCollision(layer::kMotorcycle, layer::kRagdoll, false);
  // The bike shoots off; the rider is left behind.
  for (Rigidbody* rb : {c.body.get(), c.frontFork.get(), c.rearFork.get(), c.frontWheel.get(), c.rearWheel.get()})
    rb->addForce({12, 0, 0}, ForceMode::kVelocityChange);
  // A velocity change ignores mass, so all five parts leave at 12 m/s together. Unhindered they
  // would cover about 12 m in this second, which leaves a wide margin over the 3 m gap asked for.
  simulate(1);
  EXPECT_GT(c.body->position().x - rider.transform().position().x, 3);
}

}  // namespace
}  // namespace rr::test
