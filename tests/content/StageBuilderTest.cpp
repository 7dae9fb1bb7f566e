// A stage built from its file: the items become working props and volumes.
#include "content/stages/StageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bike/StableBikeLevel9.h"
#include "bike/StableBikeLevel9Disable.h"
#include "cameras/CameraFollow2D.h"
#include "cameras/CompleteCameraPosition.h"
#include "cameras/FollowBikeBody.h"
#include "cameras/SwitchTarget.h"
#include "content/TeachingProps.h"
#include "platform/render/Texture.h"
#include "cameras/DistanceIncreaser.h"
#include "content/PropTemplates.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "props/EnableAnimation.h"
#include "props/Fireworks.h"
#include "props/MakeChild.h"
#include "props/Unchild.h"
#include "platform/core/Layers.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "props/CoinsCollectable.h"
#include "props/EnableObject.h"
#include "props/flipDisable.h"
#include "session/BodyTrigger.h"
#include "session/Checkpoint.h"
#include "support/PhysicsFixture.h"

namespace rr::test {
namespace {

using stages::LoadResult;

// Four stages share this file, and the fixtures choose one by index: 0 the basic volumes, 1 the
// traps, 2 the gap and ramp, 3 the teaching props. Positions in the tests below repeat these
// numbers, so moving an item here means changing its test too. Each track begins at x = -20, and
// its pieces are laid end to end from there.
const char* kFile = R"({ "environment": "Desert",
  "look": { "skyTop": "#3f7fd6", "skyHorizon": "#f2d7a8", "skyBottom": "#a08060",
    "ambient": "#6a5a4a", "fogColor": "#e8cfa0", "fogDensity": 0.008, "sunColor": "#fff0d0",
    "sunIntensity": 1.1, "sunAngles": [50, -30, 0], "groundTop": "#d9b77a",
    "groundSide": "#a47a48", "groundTexture": "sand", "pitColor": "#6b4a2a",
    "plainColor": "#d2ad70", "plainHeight": -2 },
  "stages": [ { "name": "Test Run", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [80, 3, 0],
    "track": [ { "kind": "flat", "length": 120 } ],
    "zones": [ { "tag": "boost", "at": [5, 1.5, 0], "size": [1, 3, 8] } ],
    "items": [
      { "kind": "coin", "at": [0, 1, 0] },
      { "kind": "checkpoint", "at": [10, 3, 0] },
      { "kind": "tnt", "at": [20, 0, 0] },
      { "kind": "drums", "at": [30, 2, 0], "drums": [34, 3, 3], "count": 2 },
      { "kind": "platform", "at": [40, 4, 6] },
      { "kind": "crowd", "at": [45, -2, 7], "people": 3 },
      { "kind": "stable9", "at": [50, 3, 0], "size": [4, 6, 8] },
      { "kind": "stable9off", "at": [55, 3, 0], "size": [1, 6, 8] },
      { "kind": "zoomOut", "at": [60, 3, 0], "size": [2, 8, 8] },
      { "kind": "zoomIn", "at": [65, 3, 0], "size": [2, 8, 8] },
      { "kind": "water", "at": [70, -2.5, 0], "size": [6, 1, 8] } ] },
    { "name": "Trap Run", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [150, 3, 0],
      "track": [ { "kind": "flat", "length": 200 } ],
      "items": [
        { "kind": "carrier", "at": [10, 0, 0], "to": [30, 2, 0], "look": "lift", "length": 12 },
        { "kind": "punch", "at": [45, 0, 0] },
        { "kind": "heli", "at": [55, 0, 0] },
        { "kind": "ball", "at": [65, 0, 0] },
        { "kind": "bridge", "at": [70, 0, 0], "length": 8 },
        { "kind": "rolling", "at": [85, 2, 0], "drums": [95, 0, 0], "count": 2 },
        { "kind": "tube", "at": [100, 0, 0], "length": 12 },
        { "kind": "stones", "at": [115, 0, 0] },
        { "kind": "banner", "at": [120, 0, 0] },
        { "kind": "crate", "at": [125, 0, 0] },
        { "kind": "farView", "at": [135, 3, 0], "size": [10, 8, 8] } ] },
    { "name": "Gap Run", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [70, 1, 0],
      "track": [ { "kind": "flat", "length": 30 }, { "kind": "gap", "length": 8, "rise": -2 },
        { "kind": "ramp", "length": 20, "rise": 3 }, { "kind": "flat", "length": 60 } ],
      "items": [ { "kind": "heli", "at": [0, 0, 0] } ] },
    { "name": "Teach Run", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [150, 3, 0],
      "track": [ { "kind": "flat", "length": 200 } ],
      "items": [
        { "kind": "tutorial", "at": [10, 3, 0], "prompt": "jump" },
        { "kind": "cameraTarget", "at": [30, 3, 0], "point": "ahead" },
        { "kind": "cameraTarget", "at": [50, 3, 0], "point": "bike" },
        { "kind": "drone", "at": [60, 0, 0] },
        { "kind": "gate", "at": [80, 0, 0] },
        { "kind": "spinner", "at": [100, 0, 0], "height": 4, "speed": 90 } ] } ] })";

// Builds one stage of the file and switches it on before the test body runs. Derived fixtures pass
// another index to get a different stage under the same helpers.
class StageBuilderTest : public PhysicsFixture {
 protected:
  explicit StageBuilderTest(size_t stage = 0) {
    LoadResult r = stages::parseStageFile(kFile, "Test.json");
    // GoogleTest's ASSERT macros cannot be used in a constructor, so a parse failure is reported
    // with EXPECT and the constructor returns by hand, leaving built_ unfilled.
    EXPECT_TRUE(r.file) << r.error;
    if (!r.file) return;
    built_ = stages::buildStage(world(), r.file->stages[stage], r.file->look, 0);
    // The stage is activated and stepped once, so its components have had a frame before a test
    // looks at them.
    built_.root->setActive(true);
    step();
  }
  ~StageBuilderTest() override { shutdown(); }

  GameObject& root() { return *built_.root; }
  template <class T>
  GameObject* holder() {
    // Gives the object of the first T found, or null when there is none. Tests use the null both
    // to assert that a prop exists and to see that a collected one has gone.
    const auto all = root().getComponentsInChildren<T>();
    return all.empty() ? nullptr : &all.front()->gameObject();
  }
  // A kinematic body tagged `tag` put down at `at`.
  GameObject& rider(Vector3 at, const std::string& tag = "Player") {
    GameObject& o = box(at, {0.5f, 0.5f, 0.5f}, 1, "Rider");
    o.getComponent<Rigidbody>()->setKinematic(true);
    o.setTag(tag);
    // The contacts come from the physics steps, so the reactions have already run when this
    // returns.
    physicsSteps(3);
    return o;
  }

  stages::BuiltStage built_;
};

// Every trigger volume of a stage is one the rider passes unharmed, except
// water, and the helicopter's sling, which lies below the rider's reach.
void expectHarmlessVolumes(GameObject& root) {
  for (BoxCollider* box : root.getComponentsInChildren<BoxCollider>(true)) {
    // Solid colliders are skipped; only volumes the rider can enter need a tag it knows.
    if (!box->isTrigger()) continue;
    const std::string& tag = box->gameObject().tag();
    if (tag == "heliTakeAway") {
      // The top is the centre plus half the height. The volume has to end below 0.7, under the
      // rider's body.
      const float top = box->gameObject().transform().position().y + box->size().y / 2;
      EXPECT_LT(top, 0.7f) << "the sling's volume is for the wheels only";
      continue;
    }
    EXPECT_TRUE(BodyTrigger::isKnownTag(tag) || tag == "Water")
        << box->gameObject().name() << " is tagged \"" << tag << "\": the rider would crash on it";
  }
}

TEST_F(StageBuilderTest, EveryVolumeCarriesATagTheRiderKnowsAndOnlyWaterSinksIt) { expectHarmlessVolumes(root()); }

TEST_F(StageBuilderTest, VolumesSitWhereTheFileSaysWithTheirBehaviours) {
  struct Case {
    const char* what;
    GameObject* object;
    Vector3 at;
    const char* tag;
  };
  // These three are found by their tags because the test looks for no behaviour of their own.
  // Should a tag occur more than once, the last one found is kept.
  GameObject* zoomOut = nullptr;
  GameObject* zoomIn = nullptr;
  GameObject* water = nullptr;
  for (BoxCollider* box : root().getComponentsInChildren<BoxCollider>()) {
    const std::string& tag = box->gameObject().tag();
    if (tag == "ZoomOut") zoomOut = &box->gameObject();
    if (tag == "ZoomIn") zoomIn = &box->gameObject();
    if (tag == "Water") water = &box->gameObject();
  }
  // Most positions are copied from the file. The finish view is derived: the finish is at x = 80
  // and the view volume stands 3 before it, at 77.
  const Case cases[] = {
      {"coin", holder<CoinsCollectable>(), {0, 1, 0}, "SketchFab"},
      {"stabiliser on", holder<StableBikeLevel9>(), {50, 3, 0}, "SketchFab"},
      {"stabiliser off", holder<StableBikeLevel9Disable>(), {55, 3, 0}, "SketchFab"},
      {"zoom out", zoomOut, {60, 3, 0}, "ZoomOut"},
      {"zoom in", zoomIn, {65, 3, 0}, "ZoomIn"},
      {"water", water, {70, -2.5f, 0}, "Water"},
      {"finish view", holder<CompleteCameraPosition>(), {77, 3, 0}, "SketchFab"},
  };
  for (const Case& c : cases) {
    // Fatal, since the lines below go through the pointer; the message names the missing prop.
    ASSERT_TRUE(c.object) << c.what;
    EXPECT_EQ(c.object->tag(), c.tag) << c.what;
    const Vector3 p = c.object->transform().position();
    EXPECT_NEAR(p.x, c.at.x, 1e-4f) << c.what;
    EXPECT_NEAR(p.y, c.at.y, 1e-4f) << c.what;
    EXPECT_TRUE(c.object->transform().isChildOf(root().transform())) << c.what << " goes with its stage";
  }
  EXPECT_EQ(holder<StableBikeLevel9>()->layer(), layer::kIgnoreRaycast) << "wheel rays pass through";
  const Vector3 size = water->getComponent<BoxCollider>()->size();
  // The file's "size" must reach the collider itself, not only the scale of its object.
  EXPECT_FLOAT_EQ(size.x, 6.f);
}

TEST_F(StageBuilderTest, ACheckpointGateLightsUpWhenTheBikePassesAndNotForAnythingElse) {
  GameObject* gate = holder<Checkpoint>();
  ASSERT_TRUE(gate);
  auto lamps = root().getComponentsInChildren<Checkpoint>();
  ASSERT_FALSE(lamps.empty());
  // Read before anything touches the gate. All lamps are compared with the first one's colour, so
  // they must start out alike.
  const Color unlitColour = lamps.front()->objectToChangeColor->material()->color();
  // This body stays in the gate when the second arrives, so the change of colour can only come
  // from the "Player" tag.
  rider({10, 3, 0}, "Untagged");
  for (Checkpoint* lamp : lamps)
    EXPECT_EQ(lamp->objectToChangeColor->material()->color(), unlitColour) << "only the bike lights it";
  rider({10, 3, 0});
  for (Checkpoint* lamp : lamps)
    EXPECT_EQ(lamp->objectToChangeColor->material()->color(), lamp->activatedColor);
}

TEST_F(StageBuilderTest, TheBikeTakesTheStagesCoin) {
  // The balance is set before the rider arrives because the coin is taken during its physics
  // steps. One coin adds 10, so 5 becomes 15.
  prefs().setInt("TotalCoins", 5);
  rider({0, 1, 0});
  EXPECT_EQ(prefs().getInt("TotalCoins"), 15);
  EXPECT_FALSE(holder<CoinsCollectable>()) << "the coin is gone";
}

// Uses stage 1, the traps, with animations running.
class TrapStageTest : public StageBuilderTest {
 protected:
  TrapStageTest() : StageBuilderTest(1) {
    // The base constructor has already built and stepped the stage by now, so the animators exist
    // before the system that plays them is added.
    engine().addSystem(std::make_unique<AnimationSystem>(engine()));
  }

  GameObject* tagged(const std::string& tag) { return tagged(root().transform(), tag); }
  // Searches depth first, an object before its children and the children in order, and returns the
  // first match. It does not look at active states or colliders, so hidden and purely visual
  // objects are found too.
  static GameObject* tagged(Transform& t, const std::string& tag) {
    if (t.gameObject().compareTag(tag)) return &t.gameObject();
    for (int i = 0; i < t.childCount(); ++i)
      if (GameObject* found = tagged(*t.child(i), tag)) return found;
    return nullptr;
  }
};

TEST_F(TrapStageTest, EveryVolumeCarriesATagTheRiderKnowsAndOnlyWaterSinksIt) { expectHarmlessVolumes(root()); }

TEST_F(TrapStageTest, TrapsAreBuiltTheWayTheWheelAndRiderReactionsExpect) {
  // The punch: a solid striker whose parent holds the two held gloves first.
  GameObject* punch = tagged("punch");
  ASSERT_TRUE(punch);
  EXPECT_FALSE(punch->getComponent<BoxCollider>()->isTrigger());
  // The gloves are reached by child index, so another child placed ahead of them in the trap would
  // break this lookup.
  Transform& trap = *punch->transform().parent();
  for (int i : {0, 1}) {
    Animator* glove = trap.child(i)->gameObject().getComponent<Animator>();
    ASSERT_TRUE(glove) << "glove " << i;
    EXPECT_FALSE(glove->enabled()) << "glove " << i << " waits for the wheel";
  }
  // The helicopter: its held animation two levels above the sling's volume.
  GameObject* sling = tagged("heliTakeAway");
  ASSERT_TRUE(sling);
  EXPECT_TRUE(sling->getComponent<BoxCollider>()->isTrigger());
  // Counted from the sling upwards: the animator must sit exactly two parents above the tagged
  // volume, so an extra level in between breaks it.
  Animator* heli = sling->transform().parent()->parent()->gameObject().getComponent<Animator>();
  ASSERT_TRUE(heli);
  EXPECT_FALSE(heli->enabled());
  // Solid things the wheels meet.
  for (const char* tag : {"jumpingBall", "Breakable", "DontFail"}) {
    // Only the first object with each tag is looked at.
    GameObject* o = tagged(tag);
    ASSERT_TRUE(o) << tag;
    Collider* c = o->getComponent<Collider>();
    ASSERT_TRUE(c) << tag;
    EXPECT_FALSE(c->isTrigger()) << tag;
  }
  // Held bodies: the rolling drums and the crate under "rigidoff".
  GameObject* drum = tagged("RollingDrums");
  ASSERT_TRUE(drum);
  // Kinematic here means held: the drum must not roll before something releases it.
  EXPECT_TRUE(drum->getComponent<Rigidbody>()->isKinematic());
  GameObject* drop = tagged("rigidoff");
  ASSERT_TRUE(drop);
  // The body to be dropped must be the first child of the "rigidoff" object.
  Rigidbody* crate = drop->transform().child(0)->gameObject().getComponent<Rigidbody>();
  ASSERT_TRUE(crate);
  EXPECT_TRUE(crate->isKinematic());
  // The see-through tunnel and the boulder's volume.
  GameObject* tube = tagged("tube");
  ASSERT_TRUE(tube);
  EXPECT_TRUE(tube->getComponent<MeshRenderer>());
  GameObject* stones = tagged("stones");
  ASSERT_TRUE(stones);
  // The boulder has a tagged volume but no body of its own yet, so it cannot fall before the rider
  // reaches it.
  EXPECT_FALSE(stones->getComponent<Rigidbody>()) << "the rider's touch gives it its weight";
  EXPECT_TRUE(holder<DistanceIncreaser>());
}

TEST_F(TrapStageTest, TheCarrierTakesTheBikeFromTheBoardingVolumeToTheLeavingOne) {
  GameObject* boarding = holder<MakeChild>();
  GameObject* leaving = holder<Unchild>();
  ASSERT_TRUE(boarding && leaving);
  // The deck is taken from the boarding volume itself, so the test follows the same link that the
  // boarding uses.
  GameObject* deck = boarding->getComponent<MakeChild>()->makeChildOf.get();
  ASSERT_TRUE(deck);
  EXPECT_LT(boarding->transform().position().x, deck->transform().position().x) << "boards at the back";
  EXPECT_TRUE(boarding->getComponent<EnableAnimation>());
  // The trip: the boarding starts the deck, which ends level at the far side.
  rider(boarding->transform().position());
  EXPECT_TRUE(deck->getComponent<Animator>()->enabled()) << "boarding starts the trip";
  // 420 steps of 1/60 make 7 seconds, enough for the trip to end. The deck must then stand at the
  // file's "to", x = 30 and y = 2.
  step(60 * 7, 1.f / 60);
  EXPECT_NEAR(deck->transform().position().x, 30.f, 0.01f);
  EXPECT_NEAR(deck->transform().position().y, 2.f, 0.01f);
  const Vector3 leave = leaving->transform().position();
  const Vector3 size = leaving->getComponent<BoxCollider>()->size();
  EXPECT_NEAR(leave.x, 30.f, 0.01f) << "the leaving volume lies over the stopped deck";
  // The deck is 12 long, so a shorter leaving volume would miss a bike standing near one of its
  // ends.
  EXPECT_GE(size.x, 12.f);
  // The volume's lower face is its centre minus half its height. It must clear the deck's dipped
  // height by more than 0.6, or a bike still riding could be let go too early.
  EXPECT_GT(leave.y - size.y / 2, 2.f - kCarrierDip + 0.6f) << "above the deck while it rides low";
}

TEST_F(TrapStageTest, ReachingTheFinishSetsOffTheFireworks) {
  GameObject* view = holder<CompleteCameraPosition>();
  ASSERT_TRUE(view);
  GameObject* show = view->getComponent<CompleteCameraPosition>()->FireWorks.get();
  ASSERT_TRUE(show);
  // The show is linked from the finish view but switched off, so no burst is spent before the
  // rider arrives.
  EXPECT_FALSE(show->activeSelf());
  rider(view->transform().position());
  EXPECT_TRUE(show->activeSelf());
  // Two seconds of frames give the show time for at least three bursts.
  step(60 * 2, 1.f / 60);
  Fireworks* fireworks = show->getComponent<Fireworks>();
  ASSERT_TRUE(fireworks);
  EXPECT_GE(fireworks->burstsFired(), 3);
  // Summed over all shells, because a single one may be empty at this moment while others still
  // have sparks.
  size_t sparks = 0;
  for (ParticleSystem* shell : show->getComponentsInChildren<ParticleSystem>()) sparks += shell->particleCount();
  EXPECT_GT(sparks, 0u) << "the bursts are in the air";
}

// What a stage root holds: each object's path below the root with the kinds
// of its components, sorted (an outline builds its parts in another order).
std::vector<std::string> contents(const GameObject& root) {
  std::vector<std::string> out;
  // A lambda cannot name itself, so it is handed to itself as "self". The return type is written
  // out because it could not be deduced at the recursive call.
  const auto walk = [&out](const auto& self, const Transform& t, const std::string& path) -> void {
    // The kinds are joined in the order the object holds them; only the finished lines are sorted.
    // Two builds that add the same components in a different order would therefore not compare
    // equal.
    std::string line = path;
    for (const auto& c : t.gameObject().components()) line += " " + std::string(c->typeName());
    out.push_back(line);
    for (const Transform* child : t.children())
      self(self, *child, path + "/" + child->gameObject().name());
  };
  // The walk starts below the root, so the root's name and its own components take no part in the
  // comparison.
  for (const Transform* child : root.transform().children())
    walk(walk, *child, child->gameObject().name());
  // Sorting removes the build order but keeps duplicates, so two equal coins still count as two
  // lines.
  std::sort(out.begin(), out.end());
  return out;
}

// A level builds the stages it does not ride as outlines: the start and the
// finish that the level reads by index stand where a whole build puts them,
// and showing the outline builds the same stage as a whole build.
TEST_F(StageBuilderTest, AnOutlineKeepsStartAndFinishAndBuildsTheWholeStageWhenShown) {
  const LoadResult r = stages::parseStageFile(kFile, "Test.json");
  ASSERT_TRUE(r.file);
  // Every stage in the file is compared, so a new item kind added there is covered here without
  // further code.
  for (size_t i = 0; i < r.file->stages.size(); ++i) {
    // Adds the stage's name to failures inside the loop, which would otherwise not tell the four
    // stages apart.
    SCOPED_TRACE(r.file->stages[i].name);
    const stages::BuiltStage whole =
        stages::buildStage(world(), r.file->stages[i], r.file->look, 7);
    const stages::BuiltStage outline =
        stages::buildStageOutline(world(), r.file->stages[i], r.file->look, 7);
    ASSERT_TRUE(outline.start && outline.finish);
    EXPECT_EQ(outline.root->name(), "Stage7");
    // The outline has to start hidden, since showing it is what sets off the full build.
    EXPECT_FALSE(outline.root->activeSelf());
    EXPECT_EQ(outline.start->transform().position(), whole.start->transform().position());
    EXPECT_EQ(outline.finish->transform().position(), whole.finish->transform().position());
    EXPECT_EQ(outline.finish->tag(), "Complete");
    EXPECT_EQ(outline.lowestGround, whole.lowestGround);
    // The true argument matters: the outline's root is inactive, and its finish volume has to be
    // counted all the same.
    EXPECT_EQ(outline.root->getComponentsInChildren<Collider>(true).size(), 1u)
        << "only the finish volume before the stage is shown";

    outline.root->setActive(true);
    step();
    // The whole build was never switched on, which does not matter: the walk reads children
    // whether active or not.
    EXPECT_EQ(contents(*outline.root), contents(*whole.root));
    // Hiding and showing again must not build a second time, which would show up as doubled lines.
    outline.root->setActive(false);
    outline.root->setActive(true);
    EXPECT_EQ(contents(*outline.root), contents(*whole.root)) << "built once";
  }
}

TEST_F(StageBuilderTest, BuildingsAnywhereInTheFileGetAFacadeColourAndOneOfTheirHeights) {
  // Scenery varies with the position; far-off positions (past an int, or whose
  // sum overflows a float) pick as well.
  const std::vector<Color> facades = {Color::hex(0xc8b8a0), Color::hex(0x8fa3b8),
                                      Color::hex(0xb56a4e), Color::hex(0xd8d2c4),
                                      Color::hex(0x6e7c8e), Color::hex(0xe0c46c)};
  // -37 covers a negative remainder, which in C++ would give an index below zero. 3e9 lies past
  // the int limit of 2147483647, and converting such a float to int is undefined. 3e38 is close to
  // the largest float, about 3.4e38.
  for (const float x : {12.f, -37.f, 3e9f, -3e9f, 3e38f}) {
    const stages::Prop prop{"building", {x, 0, -x / 2}, 1, std::nullopt};
    GameObject& building = stages::buildProp(world(), prop, nullptr);
    const Transform* block = building.transform().find("Block");
    ASSERT_TRUE(block) << x;
    // The block's vertical scale is read as the building's height.
    const float height = block->localScale().y;
    // Comparing floats exactly is fine here, as small whole numbers such as 14, 18 and 22 have
    // exact float values.
    EXPECT_TRUE(height == 14 || height == 18 || height == 22) << x << ": " << height;
    const Color colour = block->gameObject().getComponent<MeshRenderer>()->material()->color();
    EXPECT_NE(std::find(facades.begin(), facades.end(), colour), facades.end()) << x;
  }
}

}  // namespace
}  // namespace rr::test

namespace rr::test {
namespace {

// Uses stage 3, the teaching props, with animations running.
class TeachStageTest : public StageBuilderTest {
 protected:
  TeachStageTest() : StageBuilderTest(3) {
    engine().addSystem(std::make_unique<AnimationSystem>(engine()));
  }
  GameObject* named(const std::string& name) {
    // Looks the name up from the stage root and passes a missing one on as null, so the tests can
    // assert on it.
    Transform* t = root().transform().find(name);
    return t ? &t->gameObject() : nullptr;
  }
  GameObject* tagged(const std::string& tag) {
    // Only objects with a collider are considered, inactive ones included, so a visual part with
    // the same tag is never returned.
    for (Collider* c : root().getComponentsInChildren<Collider>(true))
      if (c->gameObject().compareTag(tag)) return &c->gameObject();
    return nullptr;
  }
};

// Without "to" the cradle comes down on the first flat stretch from 24 m on
// with room for the deck: straight there on a flat track (the trap stage's
// helicopter at 55), past a ramp onto the flat beyond it (the gap stage's at 0).
void expectSetDownAt(GameObject& root, float x, float ground) {
  Transform* setDown = root.transform().find("SetDown");
  ASSERT_TRUE(setDown);
  EXPECT_NEAR(setDown->position().x, x, 0.01f);
  // Half the volume's height is taken off its centre, because the volume should rest on the deck,
  // not be centred on it.
  const float bottom = setDown->position().y - setDown->gameObject().getComponent<BoxCollider>()->size().y / 2;
  EXPECT_NEAR(bottom, ground + kCradleDeck, 0.01f) << "on the deck set down there";
}

TEST_F(TrapStageTest, WithoutAPlaceGivenTheCradleComesDownOnTheFlatTrackAhead) {
  // The helicopter stands at x = 55 on one long flat track, so the cradle lands at 55 + 24 = 79,
  // at ground height 0.
  expectSetDownAt(root(), 79, 0);
}

// Uses stage 2, where a gap and a ramp lie ahead of the helicopter.
class GapStageTest : public StageBuilderTest {
 protected:
  GapStageTest() : StageBuilderTest(2) {}
};

TEST_F(GapStageTest, WithoutAPlaceGivenTheCradleComesDownPastTheRampOnTheFlatBeyond) {
  // From -20 the flat ends at 10, the gap at 18 and the ramp at 38. The heights go from 0 down 2
  // and up 3, so the last flat lies at 1. The point 24 ahead is still on the ramp, so the cradle
  // goes on to 44, which is 6 past the ramp's end.
  expectSetDownAt(root(), 44, 1);
}

TEST_F(TeachStageTest, EveryVolumeCarriesATagTheRiderKnowsAndOnlyWaterSinksIt) { expectHarmlessVolumes(root()); }

TEST_F(TeachStageTest, TheTutorialSignAppearsWhenTheBikeArrivesAndItsArrowGoesOutAgain) {
  GameObject* prompt = named("jump");
  ASSERT_TRUE(prompt);
  EXPECT_TRUE(prompt->compareTag("tutorial")) << "the rider's tutorial volume, named after its prompt";
  GameObject* sign = named("Signjump");
  ASSERT_TRUE(sign);
  // The sign is still hidden, so the search has to take in inactive objects.
  auto* flashing = sign->getComponentInChildren<flipDisable>(true);
  ASSERT_TRUE(flashing);
  GameObject* flash = &flashing->gameObject();
  EXPECT_FALSE(sign->activeSelf()) << "hidden until the bike arrives";
  EXPECT_GT(sign->transform().position().x, 10.f) << "the sign stands ahead of its volume";
  EXPECT_GT(sign->transform().position().z, 2.f) << "behind the track";
  // If the arrow's time ran from the building of the stage, it would be used up by now and the
  // arrow would not show below.
  step(60 * 2, 1.f / 60);  // long after the stage was built
  rider({10, 1.5f, 0});
  EXPECT_TRUE(sign->activeSelf());
  // This asks for the whole chain: the arrow must be on and its sign must be on too.
  EXPECT_TRUE(flash->activeInHierarchy()) << "the arrow flashes up with the sign";
  step(60, 1.f / 60);
  // Here the arrow's own switch is read, because the sign above it stays on.
  EXPECT_FALSE(flash->activeSelf()) << "and goes out again";
  EXPECT_TRUE(sign->activeSelf()) << "the words stay";
}

TEST_F(TeachStageTest, CameraVolumesPointTheFollowCameraAheadAndBackAndTheDroneWaitsForTheBike) {
  GameObject* ahead = named("CameraAhead");
  GameObject* back = named("CameraOnBike");
  ASSERT_TRUE(ahead && back);
  // The two volumes share one component and differ only in this flag.
  EXPECT_FALSE(ahead->getComponent<SwitchTarget>()->mainTarget) << "the bike's look-ahead point";
  EXPECT_TRUE(back->getComponent<SwitchTarget>()->mainTarget) << "the bike itself";
  GameObject* drone = named("Drone");
  ASSERT_TRUE(drone);
  EXPECT_TRUE(drone->getComponent<CameraFollow2D>() && drone->getComponent<FollowBikeBody>());
  // The drone must be off at first, or it would be there before the bike reaches its volume at x =
  // 60.
  EXPECT_FALSE(drone->activeSelf());
  rider({60, 1.5f, 0});
  EXPECT_TRUE(drone->activeSelf()) << "it joins the bike at its volume";
}

TEST_F(TeachStageTest, TheGateSwingsUpAndTheSpinnerStopsTheWayTheRiderReactionsWorkThem) {
  // The gate: the "rotatenow" volume's first child is the held arm, and its
  // bar carries the "rotater" volume.
  GameObject* opens = tagged("rotatenow");
  ASSERT_TRUE(opens);
  Animator* arm = opens->transform().child(0)->gameObject().getComponent<Animator>();
  ASSERT_TRUE(arm);
  EXPECT_FALSE(arm->enabled());
  GameObject* bar = tagged("rotater");
  ASSERT_TRUE(bar && bar->getComponent<BoxCollider>());
  // The bar hangs directly from the arm, so the arm's animation carries the bar and its volume
  // along.
  EXPECT_EQ(bar->transform().parent(), &arm->transform());
  // The starting height is kept so that the swing is measured from it and not from a fixed number.
  const float barLow = bar->transform().position().y;
  EXPECT_GT(barLow, 1.5f) << "over the bike, at the rider";
  arm->setEnabled(true);  // what the rider's arrival does
  step(60, 1.f / 60);
  EXPECT_GT(bar->transform().position().y, barLow + 1.5f) << "swung up out of the way";

  // The spinner: the "rotateroff" volume's parent's first child is the bar,
  // turning; made kinematic and back, as the rider's arrival does, it stops.
  GameObject* stops = tagged("rotateroff");
  ASSERT_TRUE(stops);
  Rigidbody* spin = stops->transform().parent()->child(0)->gameObject().getComponent<Rigidbody>();
  ASSERT_TRUE(spin);
  // A lambda, so each call reads the current angle about z; the test needs it before and after
  // every run of steps.
  const auto angle = [&] { return spin->transform().eulerAngles().z; };
  const float before = angle();
  physicsSteps(10);
  EXPECT_GT(std::abs(angle() - before), 5.f) << "it turns before the rider comes";
  spin->setKinematic(true);
  spin->setKinematic(false);
  // Read again after the switch, as the bar has turned since the first reading.
  const float stopped = angle();
  physicsSteps(10);
  EXPECT_NEAR(angle(), stopped, 0.01f);
}

// Three texts of growing length must all leave dark pixels on the board and none near its rim; the
// empty text must leave almost none.
TEST(SignTextureTest, TheWordsAreInkedOnTheBoardWhateverTheirLength) {
  struct Case {
    const char* text;
    bool inked;
  };
  const Case cases[] = {{"BRAKE!", true}, {"LEAN BACK TO LAND LEVEL", true},
                        {"HOLD THE THROTTLE AND LEAN FORWARD OVER THE TOP", true}, {"", false}};
  for (const Case& c : cases) {
    const auto t = signTexture(c.text, Color::hex(0xd8342c));
    int ink = 0, inkAtTheEdge = 0;
    for (int y = 0; y < t->height(); ++y)
      for (int x = 0; x < t->width(); ++x) {
        const Color p = t->pixel(x, y);
        // Ink is dark in both red and green. The border colour d8342c has a red of 216 / 255,
        // about 0.85, so it is not counted as ink.
        if (p.r > 0.3f || p.g > 0.3f) continue;
        ++ink;
        // The outer 20 pixels on each side have to stay free of ink, which catches words too long
        // for the board.
        if (x < 20 || x >= t->width() - 20 || y < 20 || y >= t->height() - 20) ++inkAtTheEdge;
      }
    EXPECT_EQ(ink > 500, c.inked) << "\"" << c.text << "\": " << ink << " ink pixels";
    EXPECT_EQ(inkAtTheEdge, 0) << "\"" << c.text << "\" runs off the board";
  }
}

TEST(SignTextureTest, ASignAskedForAgainIsItsOwnTextureOfTheSamePicture) {
  const Color red = Color::hex(0xd8342c), blue = Color::hex(0x1f8fff);
  const auto first = signTexture("BRAKE!", red);
  // A copy, not a reference: the next line wipes the first texture, and the comparisons need the
  // original picture.
  const std::vector<uint8_t> painted = first->pixels();
  first->mutablePixels().assign(painted.size(), 0);  // its owner may paint over it
  const auto again = signTexture("BRAKE!", red);
  // Equal pixels are not enough; the two callers must hold separate objects.
  EXPECT_NE(again.get(), first.get());
  EXPECT_TRUE(again->pixels() == painted) << "an edit of one sign reached another";
  EXPECT_EQ(again->name, "Sign");
  EXPECT_EQ(again->wrap, TextureWrap::kClamp);
  // Another border or other words, another picture.
  EXPECT_FALSE(signTexture("BRAKE!", blue)->pixels() == painted);
  // One more character has to give a different picture, so neither the words nor the colour may be
  // ignored when a sign is looked up again.
  EXPECT_FALSE(signTexture("BRAKE!!", red)->pixels() == painted);
  // Asked once more after the other signs, the first pair of words and colour still gives its own
  // picture.
  EXPECT_TRUE(signTexture("BRAKE!", red)->pixels() == painted);
}

}  // namespace
}  // namespace rr::test
