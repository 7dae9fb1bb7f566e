// The turntable of models: which model is current after each step, the
// replayed slide, the spin and the heading reset of the others.

#include "garage/BikeRotate.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "props/CarAnimation.h"
#include "support/EngineFixture.h"

namespace rr::test {
namespace {

// Stands models below a turntable and checks which one slides up and spins as the choice moves. A
// model's CarAnimation is enabled while it is the current one, and sliding() reads that flag. The
// models start at kStart and rise towards kStand; those not chosen are put back at the start with
// their heading cleared.
class BikeRotateTest : public EngineFixture {
 protected:
  static constexpr Vector3 kStart{0, -3, 0};
  static constexpr Vector3 kStand{0, 0, 0};

  BikeRotate& turntable(int count, int current) {
    BikeRotate& r = world().create("Turntable").addComponent<BikeRotate>();
    // Chosen before the first frame, which step() below runs to bring this model on.
    r.currentBike = current;
    for (int i = 0; i < count; ++i) {
      GameObject& model = world().create("Model" + std::to_string(i));
      model.transform().setPosition(kStart);
      model.addComponent<CarAnimation>().finalPosition = kStand;
      models.push_back(&model);
      r.bikes.emplace_back(model);
    }
    step();
    return r;
  }
  bool sliding(size_t i) const { return models[i]->getComponent<CarAnimation>()->enabled(); }

  std::vector<GameObject*> models;
};

TEST_F(BikeRotateTest, OnlyTheCurrentModelSlidesInAndSpins) {
  BikeRotate& r = turntable(3, 1);
  EXPECT_TRUE(sliding(1));
  EXPECT_FALSE(sliding(0));
  EXPECT_FALSE(sliding(2));
  simulate(1);
  EXPECT_GT(models[1]->transform().position().y, -0.5f);
  EXPECT_EQ(models[0]->transform().position(), kStart);
  // The spin also ran in the frame stepped by turntable(), so the angle covers one frame more than
  // the simulated second.
  EXPECT_NEAR(models[1]->transform().eulerAngles().y, r.rotateSpeed * (1 + kFrame),
              0.01);  // and the opening frame
  EXPECT_EQ(models[0]->transform().rotation(), Quaternion::identity());
}

TEST_F(BikeRotateTest, RightStepsDownAndLeftStepsUpWrappingAtBothEnds) {
  struct Case {
    int start;
    bool right;
    int expected;
  };
  // With three models, Right from 0 wraps to 2 and Left from 2 wraps to 0.
  const Case cases[] = {{1, true, 0}, {0, true, 2}, {1, false, 2}, {2, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + (c.right ? " Right" : " Left"));
    BikeRotate& r = turntable(3, c.start);
    c.right ? r.Right() : r.Left();
    EXPECT_EQ(r.currentBike, c.expected);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(sliding(i), static_cast<int>(i) == c.expected) << i;
    // Each case builds its own turntable in the same world, so the old one goes, and the list is
    // emptied to make indexes start at 0 again.
    world().destroyImmediate(r.gameObject());
    for (GameObject* m : models) world().destroyImmediate(*m);
    models.clear();
  }
}

TEST_F(BikeRotateTest, AModelShownAgainSlidesFromItsStartAndFacesTheStartingWay) {
  BikeRotate& r = turntable(2, 0);
  simulate(1);
  r.Left();  // model 1 comes on; model 0 goes back to its start
  EXPECT_EQ(models[0]->transform().position(), kStart);
  EXPECT_EQ(models[0]->transform().rotation(), Quaternion::identity());
  simulate(1);
  r.Right();
  step();
  const Vector3 at = models[0]->transform().position();
  // The replay starts from -3, not from where the model last stood. A fraction of 0.1, for
  // example, would leave it at -2.7 after one frame.
  EXPECT_NEAR(at.y, kStart.y * (1 - CarAnimation::kFractionPerFrame),
              1e-4);  // one frame into the slide
  EXPECT_EQ(models[1]->transform().position(), kStart);
}

}  // namespace
}  // namespace rr::test
