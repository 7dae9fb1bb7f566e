/*
 * Checks props that hold something back until the player enters their trigger: an animation, an
 * object, rigid bodies, or a wall with debris and a hurdle. The tests share one order: create the
 * targets, point the prop at them, create the movers, then step once so that the prop puts its
 * targets into the waiting state. Only then do movers enter, first an untagged one that must
 * change nothing, where a test has one, then the player.
 */
#include <cmath>
#include <vector>

#include "content/PropTemplates.h"
#include "platform/anim/Animator.h"
#include "props/EnableAnimation.h"
#include "props/EnableObject.h"
#include "props/EnableRigidbody.h"
#include "props/TNTExplosion.h"
#include "props/PropFixture.h"

namespace rr::test {
namespace {

using EnableAnimationTest = PropFixture;
using EnableObjectTest = PropFixture;
using EnableRigidbodyTest = PropFixture;
using TNTExplosionTest = PropFixture;

// The animator is created running, so the first check proves that the prop stopped it during the
// step. The double entry at the end shows that a repeat does not switch it off again.
TEST_F(EnableAnimationTest, HoldsTheAnimationUntilPlayerEntersThenKeepsItRunning) {
  auto& animator = world().create("Swing").addComponent<Animator>();
  auto& p = prop<EnableAnimation>();
  p.animatedObject = &animator;
  GameObject& stranger = mover("Untagged");
  GameObject& player = mover();
  step();
  EXPECT_FALSE(animator.enabled());
  enter(stranger);
  EXPECT_FALSE(animator.enabled());
  enterTwice(player);
  EXPECT_TRUE(animator.enabled());
}

// The prop's animatedObject is left unset, and neither the waiting state nor the entry may log an
// error.
TEST_F(EnableAnimationTest, EmptyReferenceIsSkipped) {
  prop<EnableAnimation>();
  GameObject& player = mover();
  step();
  enter(player);
  EXPECT_TRUE(errors().empty());
}

TEST_F(EnableObjectTest, HidesTheObjectUntilPlayerEntersAndASecondEntryChangesNothing) {
  GameObject& crate = world().create("Crate");
  prop<EnableObject>().objecttoEnable = &crate;
  GameObject& stranger = mover("Untagged");
  GameObject& player = mover();
  step();
  EXPECT_FALSE(crate.activeSelf());
  enter(stranger);
  EXPECT_FALSE(crate.activeSelf());
  enter(player);
  EXPECT_TRUE(crate.activeSelf());
  // The player has to leave first, or the next call would not count as a new entry.
  leave(player);
  enter(player);
  EXPECT_TRUE(crate.activeSelf());
}

// The crate is hidden before the prop sees it. The prop must still show it on entry, whatever
// state it found at the start.
TEST_F(EnableObjectTest, ContentThatHidItAlreadyIsReleasedAllTheSame) {
  GameObject& crate = world().create("Crate");
  crate.setActive(false);
  prop<EnableObject>().objecttoEnable = &crate;
  GameObject& player = mover();
  step();
  EXPECT_FALSE(crate.activeSelf());
  enter(player);
  EXPECT_TRUE(crate.activeSelf());
}

// The falling-drums template as the City and Desert stages place it (ledge
// beside the track, trigger six metres before it): held on the ledge until the
// bike arrives, then down on the track across the bike's line (z = 0).
TEST_F(EnableRigidbodyTest, TheDrumsTemplateDropsItsDrumsIntoTheBikesWay) {
  floor(0);
  for (const int count : {3, 6}) {
    // The ledge moves with the count, to x 60 for three drums and x 120 for six, so the second
    // pass is built clear of the drums left over from the first. The trigger sits at ledge - (6,
    // 1, 3), which is x 54 and z 0 in the first pass.
    const Vector3 ledge{20.f * static_cast<float>(count), 3, 3};
    const FallingDrums drums = buildFallingDrums(world(), ledge - Vector3{6, 1, 3}, ledge, count);
    GameObject& player = mover();
    step();
    simulate(1);
    std::vector<Rigidbody*> bodies;
    // Drums are found by name prefix and must be root objects. The limit of 4 along x keeps out
    // the other pass's drums, 60 away.
    for (GameObject* o : world().objects())
      if (o->name().rfind("Drum", 0) == 0 && o->transform().parent() == nullptr &&
          std::abs(o->transform().position().x - ledge.x) < 4)
        bodies.push_back(o->getComponent<Rigidbody>());
    ASSERT_EQ(bodies.size(), static_cast<size_t>(count));
    for (Rigidbody* b : bodies) EXPECT_GT(b->position().y, ledge.y) << "held on the ledge";
    player.transform().setPosition(drums.trigger->transform().position());
    physicsSteps(3);
    simulate(1.5);
    int onTrack = 0, acrossTheLine = 0;
    for (Rigidbody* b : bodies) {
      // Each comparison adds 1 when true, so these are counts. All drums must come down, but only
      // one of them has to end near z 0, as where they roll is left open.
      onTrack += b->position().y < 1.f;
      acrossTheLine += std::abs(b->position().z) < 1.5f;
    }
    EXPECT_EQ(onTrack, count) << count << " drums: all down on the track";
    EXPECT_GT(acrossTheLine, 0) << count << " drums: in the bike's way";
    // Removed at once, so that the next pass starts with its own player only.
    world().destroyImmediate(player);
  }
}

// The floor is far below the drum, so nothing but the prop can hold it at height 5. At 9.81 m/s²
// half a second of free fall covers about 1.2, which brings it to about 3.8, under the limit of 4.
TEST_F(EnableRigidbodyTest, FreezesTheDrumUntilPlayerEntersThenItFalls) {
  floor(-10);
  Rigidbody& drum = *box({6, 5, 0}, Vector3::one(), 5, "Drum").getComponent<Rigidbody>();
  prop<EnableRigidbody>().rigidbodyObject = &drum;
  GameObject& stranger = mover("Untagged");
  GameObject& player = mover();
  step();
  EXPECT_TRUE(drum.isKinematic());
  enter(stranger);
  simulate(0.5);
  EXPECT_TRUE(drum.isKinematic());
  EXPECT_NEAR(drum.position().y, 5, 1e-4);
  enterTwice(player);
  EXPECT_FALSE(drum.isKinematic());
  simulate(0.5);
  EXPECT_LT(drum.position().y, 4);
}

TEST_F(EnableRigidbodyTest, MultipleCaseReleasesOnlyTheListInOrder) {
  floor(-10);
  Rigidbody& single = *box({-6, 5, 0}, Vector3::one(), 5, "Single").getComponent<Rigidbody>();
  Rigidbody& a = *box({6, 5, 0}, Vector3::one(), 5, "A").getComponent<Rigidbody>();
  Rigidbody& b = *box({8, 5, 0}, Vector3::one(), 5, "B").getComponent<Rigidbody>();
  Rigidbody& loose = *box({10, 5, 0}, Vector3::one(), 5, "Loose").getComponent<Rigidbody>();
  // Frozen by hand, because in the multiple case the prop does not freeze the listed bodies
  // itself. The loose one stays unfrozen to show just that.
  a.setKinematic(true);
  b.setKinematic(true);
  auto& p = prop<EnableRigidbody>();
  p.rigidbodyObject = &single;
  p.multipleRigidbody = true;
  p.bodies = {&a, &b, &loose};
  GameObject& player = mover();
  step();
  // The single body is still frozen; the listed ones are left as content made them.
  EXPECT_TRUE(single.isKinematic());
  EXPECT_FALSE(loose.isKinematic());
  enterTwice(player);
  // With multipleRigidbody set, the single body is frozen at the start but not let go on entry.
  EXPECT_TRUE(single.isKinematic());
  EXPECT_FALSE(a.isKinematic());
  EXPECT_FALSE(b.isKinematic());
  simulate(0.5);
  EXPECT_LT(a.position().y, 4);
  EXPECT_LT(b.position().y, 4);
  EXPECT_NEAR(single.position().y, 5, 1e-4);
}

// An empty list does not fall back to the single body, which stays frozen after the entry.
TEST_F(EnableRigidbodyTest, MultipleCaseWithAnEmptyListReleasesNothing) {
  Rigidbody& single = *box({-6, 5, 0}, Vector3::one(), 5, "Single").getComponent<Rigidbody>();
  auto& p = prop<EnableRigidbody>();
  p.rigidbodyObject = &single;
  p.multipleRigidbody = true;
  GameObject& player = mover();
  step();
  enter(player);
  EXPECT_TRUE(single.isKinematic());
  EXPECT_TRUE(errors().empty());
}

// Plain pointers to what the prop acts on. The explosion destroys the wall, so the tests ask
// p.toDestroy, which then reads false, and do not touch the wall pointer afterwards.
struct Gate {
  GameObject* wall;
  GameObject* debris;
  Animator* hurdle;
};

class TNTGateTest : public PropFixture {
 protected:
  // Creates the three targets and links them to the prop. Call it before the first step, since
  // that is when the debris is hidden and the hurdle stopped.
  Gate gate(TNTExplosion& p) {
    Gate g{&world().create("Wall"), &world().create("Debris"),
           &world().create("Hurdle").addComponent<Animator>()};
    p.toDestroy = g.wall;
    p.toEnable = g.debris;
    p.animatedHurdle = g.hurdle;
    return g;
  }
};

TEST_F(TNTGateTest, WaitsWithDebrisHiddenAndHurdleStillThenExplodesOnPlayer) {
  auto& p = prop<TNTExplosion>();
  Gate g = gate(p);
  GameObject& stranger = mover("Untagged");
  GameObject& player = mover();
  step();
  EXPECT_FALSE(g.debris->activeSelf());
  EXPECT_FALSE(g.hurdle->enabled());
  enter(stranger);
  EXPECT_TRUE(p.toDestroy);
  EXPECT_FALSE(g.debris->activeSelf());
  enter(player);
  step();
  EXPECT_FALSE(p.toDestroy);
  EXPECT_TRUE(g.debris->activeSelf());
  EXPECT_TRUE(g.hurdle->enabled());
}

TEST_F(TNTGateTest, SecondEntrySkipsTheGoneWallAndRunsTheOtherStepsAgain) {
  auto& p = prop<TNTExplosion>();
  Gate g = gate(p);
  GameObject& player = mover();
  step();
  enter(player);
  leave(player);
  // Content (an animation) hides the debris and stops the hurdle again in between.
  g.debris->setActive(false);
  // Both are undone by hand, so the checks below can pass only if the second entry does its work
  // again.
  g.hurdle->setEnabled(false);
  enter(player);
  EXPECT_TRUE(g.debris->activeSelf());
  EXPECT_TRUE(g.hurdle->enabled());
  EXPECT_TRUE(errors().empty());
}

// Only the wall is set; the debris and hurdle stay empty. The wall must still go, so one empty
// reference may not end the whole sequence.
TEST_F(TNTExplosionTest, EmptyReferencesAreSkippedOneByOne) {
  auto& p = prop<TNTExplosion>();
  GameObject& wall = world().create("Wall");
  p.toDestroy = &wall;
  GameObject& player = mover();
  step();
  enter(player);
  step();
  EXPECT_FALSE(p.toDestroy);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace rr::test
