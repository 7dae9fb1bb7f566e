// Particle emitters: simulation rules (no GL needed) and what they draw.

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderFixture.h"

namespace rr::test {
namespace {

// Checks particle emitters from two sides. One fixture advances the simulation and reads counts,
// positions, colours and sizes straight from the component, while the other draws an additive
// emitter through a camera and counts the lit pixels. Both switch lifetime variation off, so the
// expected results follow from rate, lifetime and elapsed time alone.
class ParticleSystemTest : public EngineFixture {
 protected:
  ParticleSystem& emitter(const char* name, Transform* parent = nullptr) {
    GameObject& o = world().create(name, parent);
    ParticleSystem& ps = o.addComponent<ParticleSystem>();
    ps.emissionRate = 60;
    ps.lifetime = 0.5f;
    ps.lifetimeVariation = 0;
    return ps;
  }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndStoppedParticlesLiveOutTheirTime) {
  ParticleSystem& ps = emitter("Exhaust");
  simulate(0.25);
  EXPECT_TRUE(ps.isPlaying());
  // 60 per second for 0.25 s gives 15; the margin of one allows for frame rounding.
  EXPECT_NEAR(static_cast<double>(ps.particleCount()), 15, 1);
  simulate(1);
  EXPECT_NEAR(static_cast<double>(ps.particleCount()), 30, 1) << "lifetime 0.5 s at 60/s";
  ps.stop();
  EXPECT_FALSE(ps.isPlaying());
  simulate(0.25);
  EXPECT_GT(ps.particleCount(), 0u) << "emitted smoke outlives the stop";
  // Now 0.55 s have passed since the stop, longer than the 0.5 s lifetime, so even the last
  // particle emitted has expired.
  simulate(0.3);
  EXPECT_EQ(ps.particleCount(), 0u);
}

TEST_F(ParticleSystemTest, StopAndPlayReachChildEmittersUnlessAskedNotTo) {
  ParticleSystem& root = emitter("Fireworks");
  ParticleSystem& child = emitter("Sparks", &root.transform());
  // Passing false limits the stop to this emitter; the later call without an argument takes the
  // child along.
  root.stop(false);
  EXPECT_FALSE(root.isPlaying());
  EXPECT_TRUE(child.isPlaying());
  root.stop();
  EXPECT_FALSE(child.isPlaying());
  child.gameObject().setActive(false);
  root.play();
  EXPECT_TRUE(child.isPlaying()) << "inactive children are reached too";
}

TEST_F(ParticleSystemTest, ParticlesMoveInWorldSpaceUnderGravityAndFadeOverLife) {
  ParticleSystem& ps = emitter("Dust");
  ps.playOnAwake = false;
  ps.stop();
  ps.startSpeed = 0;
  ps.gravity = {0, -10, 0};
  ps.startColor = Color(1, 1, 1, 1);
  ps.endColor = Color(1, 1, 1, 0);
  ps.startSize = 1;
  ps.endSize = 3;
  ps.sizeVariation = 0;
  ps.emit(1);
  ps.transform().setPosition({5, 0, 0});  // emitted particles stay behind
  simulate(0.25);
  ASSERT_EQ(ps.particleCount(), 1u);
  const Particle& p = ps.particles()[0];
  EXPECT_NEAR(p.position.x, 0, 1e-4);
  // Free fall for 0.25 s at 10 covers about 0.31, so a limit of 0.2 leaves room for the
  // integration step.
  EXPECT_LT(p.position.y, -0.2f);
  // At 0.25 s of a 0.5 s life the particle is halfway: alpha between 1 and 0, size between 1 and
  // 3.
  EXPECT_NEAR(ps.colorOf(p).a, 0.5f, 0.05f);
  EXPECT_NEAR(ps.sizeOf(p), 2.f, 0.1f);
}

class ParticleRenderTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // The skip in the base SetUp returns only from that function, so this one must leave by
    // itself.
    if (IsSkipped()) return;
    GameObject& cam = world().create("Camera");
    cam.transform().setPosition({0, 0, -6});
    Camera& c = cam.addComponent<Camera>();
    c.clearFlags = CameraClear::kSolidColor;
    // On black, a pixel over the luminance threshold can only come from the particles.
    c.backgroundColor = Color::black();
    GameObject& o = world().create("Smoke");
    ps_ = &o.addComponent<ParticleSystem>();
    ps_->lifetime = 0.5f;
    ps_->lifetimeVariation = 0;
    ps_->startSpeed = 1;
    ps_->emissionRate = 40;
    ps_->blend = BlendMode::kAdditive;
  }
  int litPixels(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) n += luminance(img.at(x, y)) > 0.05f;
    return n;
  }
  ParticleSystem* ps_ = nullptr;
};

TEST_F(ParticleRenderTest, AnEmittingEmitterDrawsAndAStoppedOneFadesToNothing) {
  simulate(0.4);
  EXPECT_GT(litPixels(frame()), 200);
  ps_->stop();
  step();
  EXPECT_GT(litPixels(frame()), 0) << "emitted particles are still drawn right after the stop";
  simulate(0.6);
  EXPECT_EQ(litPixels(frame()), 0);
}

}  // namespace
}  // namespace rr::test
