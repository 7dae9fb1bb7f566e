/*
 * Checks when component hooks fire as objects are created, switched on and off, moved in the
 * hierarchy and destroyed. A behaviour writes each hook into a trace owned by the fixture,
 * prefixed with its own id, so tests can compare the exact order across several objects. Other
 * tests cover references that empty themselves on destruction, component and path look-ups,
 * templates that build object trees, and operations called by name with a converted argument.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "support/EngineFixture.h"

namespace rr {
namespace {

using Trace = std::vector<std::string>;

// Records creation, enabling, disabling and destruction in the trace, but only counts starts and
// frames, so stepping the engine does not fill the trace.
class Hooks : public Behaviour {
 public:
  Hooks(Trace& t, std::string name) : trace(t), id(std::move(name)) {}
  Trace& trace;
  std::string id;
  int starts = 0, frames = 0;
  void onCreated() override { trace.push_back(id + ".created"); }
  void onEnabled() override { trace.push_back(id + ".enabled"); }
  void onDisabled() override { trace.push_back(id + ".disabled"); }
  void onDestroyed() override { trace.push_back(id + ".destroyed"); }
  void onStart() override {
    ++starts;
    // Runs on every start, so each test using this class also checks the order of start and frame
    // hooks.
    EXPECT_EQ(frames, 0) << "the first-frame hook comes before any every-frame hook";
  }
  void onFrame() override { ++frames; }
};

class LifecycleTest : public test::EngineFixture {
 protected:
  // Hooks record into `t`, so the engine goes first.
  ~LifecycleTest() override { shutdown(); }
  // Members are destroyed before the base class, so without shutdown() in the destructor a late
  // disable or destroy hook could write to a vector that is gone.
  Trace t;
};

TEST_F(LifecycleTest, StartRunsOnceAndOnlyWhileEnabledAndActive) {
  auto& h = world().create("A").addComponent<Hooks>(t, "a");
  // Switched off before any frame has run, so the start hook is still owed and comes with the
  // first enabled frame.
  h.setEnabled(false);
  step(3);
  EXPECT_EQ(h.starts, 0);
  EXPECT_EQ(h.frames, 0);
  h.setEnabled(true);
  step(3);
  EXPECT_EQ(h.starts, 1);
  EXPECT_EQ(h.frames, 3);
  // Switching the object off and on again resumes the frame hooks, 3 + 2 = 5, but does not repeat
  // the start hook.
  h.gameObject().setActive(false);
  step(2);
  h.gameObject().setActive(true);
  step(2);
  EXPECT_EQ(h.starts, 1);
  EXPECT_EQ(h.frames, 5);
}

TEST_F(LifecycleTest, BatchRunsCreationHooksAfterFieldsAreSetInCreationOrder) {
  {
    // Holds back the creation hooks until the scope closes, so fields set after addComponent are
    // already visible to them.
    World::Batch batch(world());
    GameObject& parent = world().create("Parent");
    auto& p = parent.addComponent<Hooks>(t, "p");
    GameObject& child = world().create("Child", &parent.transform());
    child.addComponent<Hooks>(t, "c");
    GameObject& hidden = world().create("Hidden");
    hidden.setActive(false);
    hidden.addComponent<Hooks>(t, "h");
    p.id = "P";  // a builder's field: already set when the hooks run
    EXPECT_TRUE(t.empty());
  }
  // Each component gets both of its hooks before the next one gets its first. The hidden one gets
  // neither.
  EXPECT_EQ(t, (Trace{"P.created", "P.enabled", "c.created", "c.enabled"}));
  t.clear();
  world().find("Parent");  // inactive objects are not found
  EXPECT_EQ(world().find("Hidden"), nullptr);
  // Reached by position, as the third object created, because find() skips inactive objects.
  world().objects()[2]->setActive(true);
  EXPECT_EQ(t, (Trace{"h.created", "h.enabled"})) << "created when first active";
}

TEST_F(LifecycleTest, ActivityFollowsTheHierarchy) {
  GameObject& root = world().create("Root");
  GameObject& mid = world().create("Mid", &root.transform());
  GameObject& leaf = world().create("Leaf", &mid.transform());
  leaf.addComponent<Hooks>(t, "leaf");
  t.clear();
  // Switching off the root changes what the leaf is in effect, not its own flag, and the disable
  // hook fires two levels down.
  root.setActive(false);
  EXPECT_FALSE(leaf.activeInHierarchy());
  EXPECT_TRUE(leaf.activeSelf());
  EXPECT_EQ(t, (Trace{"leaf.disabled"}));
  // The middle object is switched off while the root is off, so bringing the root back does not
  // reach the leaf.
  mid.setActive(false);
  root.setActive(true);
  EXPECT_EQ(t, (Trace{"leaf.disabled"})) << "still under an inactive parent";
  // Reparenting out of the inactive branch activates it.
  leaf.transform().setParent(&root.transform());
  EXPECT_EQ(t, (Trace{"leaf.disabled", "leaf.enabled"}));
}

TEST_F(LifecycleTest, RefsReadEmptyOnceDestroyed) {
  GameObject& parent = world().create("Parent");
  GameObject& child = world().create("Child", &parent.transform());
  auto& h = child.addComponent<Hooks>(t, "c");
  Ref<GameObject> parentRef(parent), childRef(child);
  Ref<Hooks> hooksRef(h);
  // A reference to a derived type converts to one of its base, and both read empty after the
  // destruction.
  Ref<Behaviour> asBase = hooksRef;

  // Destroying the parent takes the child and its component along at the end of the frame.
  world().destroy(parent);
  EXPECT_TRUE(childRef) << "deferred: still there until the frame ends";
  step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(hooksRef);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(hooksRef.get(), nullptr);
  EXPECT_EQ(world().objectCount(), 0u);
  EXPECT_EQ(t.back(), "c.destroyed");
}

TEST_F(LifecycleTest, DelayedAndComponentDestroy) {
  GameObject& o = world().create("O");
  auto& a = o.addComponent<Hooks>(t, "a");
  auto& b = o.addComponent<Hooks>(t, "b");
  Ref<Hooks> aRef(a);
  // Destroys a single component; the object and its other component remain.
  world().destroy(b);
  step();
  EXPECT_EQ(o.getComponents<Hooks>().size(), 1u);
  // The delay counts game time: at 0.45 s the object is still there, at 0.55 s it is gone.
  world().destroy(o, 0.5f);
  simulate(0.45);
  EXPECT_TRUE(aRef);
  simulate(0.1);
  EXPECT_FALSE(aRef);
}

TEST_F(LifecycleTest, ComponentLookups) {
  struct Marker : Behaviour {};
  struct Other : Behaviour {};
  GameObject& root = world().create("Root");
  GameObject& a = world().create("A", &root.transform());
  GameObject& b = world().create("B", &a.transform());
  auto& rootMarker = root.addComponent<Marker>();
  auto& bMarker = b.addComponent<Marker>();
  // The search upwards starts at the object itself, so B finds its own marker, while A, which has
  // none, finds the root's.
  EXPECT_EQ(b.getComponentInParent<Marker>(), &bMarker);
  EXPECT_EQ(a.getComponentInParent<Marker>(), &rootMarker);
  EXPECT_EQ(root.getComponentInChildren<Marker>(), &rootMarker);
  EXPECT_EQ(a.getComponentInChildren<Marker>(), &bMarker);
  EXPECT_EQ(a.getComponentInChildren<Other>(), nullptr);
  b.setActive(false);
  // Inactive children are left out unless the argument asks for them.
  EXPECT_EQ(a.getComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(a.getComponentInChildren<Marker>(true), &bMarker);
  EXPECT_EQ(root.getComponentsInChildren<Marker>(true).size(), 2u);
  // A path given to a transform starts at its children, so the root's own name is not part of it.
  EXPECT_EQ(root.transform().find("A/B"), &b.transform());
  EXPECT_EQ(root.transform().child(0), &a.transform());
  EXPECT_EQ(root.transform().child(1), nullptr);
  b.setActive(true);
  EXPECT_EQ(world().find("Root/A/B"), &b);
  // A path in the world may start at an object that is not a root, but its parts must follow the
  // hierarchy downwards, so B/A finds nothing.
  EXPECT_EQ(world().find("A/B"), &b);
  EXPECT_EQ(world().find("B/A"), nullptr);
}

TEST_F(LifecycleTest, TemplatesBuildAFreshTreeAtThePose) {
  // The function runs once for each instantiate call, which is why the trace below holds the
  // wheel's hooks twice.
  Template bike{"Bike", [&](World& w) -> GameObject& {
                  GameObject& root = w.create("Bike");
                  GameObject& wheel = w.create("Wheel", &root.transform());
                  wheel.transform().setLocalPosition({1, 0, 0});
                  wheel.addComponent<Hooks>(t, "wheel");
                  return root;
                }};
  // The pose goes to the root, and the wheel follows: its local (1, 0, 0) turned 90 degrees about
  // z is (0, 1, 0), which added to (10, 2, 0) gives (10, 3, 0).
  GameObject* one = world().instantiate(bike, {10, 2, 0}, Quaternion::euler(0, 0, 90));
  GameObject* two = world().instantiate(bike, {0, 0, 0}, Quaternion::identity());
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_NE(one, two);
  EXPECT_EQ(t, (Trace{"wheel.created", "wheel.enabled", "wheel.created", "wheel.enabled"}));
  EXPECT_TRUE(approxEqual(one->transform().find("Wheel")->position(), {10, 3, 0}));
  // A template without a build function yields null and a log line.
  EXPECT_EQ(world().instantiate(Template{}, {}, {}), nullptr);
  EXPECT_TRUE(log().contains("The object you want to instantiate is null."));
}

TEST_F(LifecycleTest, NamedOperationsTakeOneConvertedArgument) {
  struct Panel : BehaviourOf<Panel> {
    // Only methods listed here can be called by name; names match by exact case, so "show" is
    // unknown.
    static void declare(Operations<Panel>& ops) {
      ops.add("Show", &Panel::Show)
          .add("SetLevel", &Panel::SetLevel)
          .add("SetVolume", &Panel::SetVolume)
          .add("SetOn", &Panel::SetOn)
          .add("SetName", &Panel::SetName);
    }
    int shown = 0, level = -1;
    float volume = -1;
    bool on = false;
    std::string name;
    void Show() { ++shown; }
    void SetLevel(int v) { level = v; }
    void SetVolume(float v) { volume = v; }
    void SetOn(bool v) { on = v; }
    void SetName(std::string v) { name = std::move(v); }
  };
  auto& p = world().create("P").addComponent<Panel>();
  struct Case {
    const char* op;
    Argument arg;
    CallResult result;
  };
  // Text is converted only if all of it fits the parameter's type: "7" works for an int, "7.5"
  // does not. A whole number is accepted for a float, and an argument for a method that takes none
  // is refused.
  const Case cases[] = {
      {"Show", {}, CallResult::kCalled},
      {"SetLevel", 12, CallResult::kCalled},
      {"SetLevel", std::string("7"), CallResult::kCalled},
      {"SetLevel", std::string("7.5"), CallResult::kBadArgument},
      {"SetVolume", 1, CallResult::kCalled},
      {"SetVolume", std::string("0.25"), CallResult::kCalled},
      {"SetOn", std::string("true"), CallResult::kCalled},
      {"SetOn", std::string("maybe"), CallResult::kBadArgument},
      {"SetName", std::string("HumanGarage"), CallResult::kCalled},
      {"Show", 3, CallResult::kBadArgument},
      {"show", {}, CallResult::kUnknownOperation},
  };
  for (const Case& c : cases) EXPECT_EQ(p.call(c.op, c.arg), c.result) << c.op;
  // All calls went to the same panel, so each field shows its last successful call. The refused
  // "7.5" left the level at 7, and the refused Show was not counted.
  EXPECT_EQ(p.shown, 1);
  EXPECT_EQ(p.level, 7);
  EXPECT_FLOAT_EQ(p.volume, 0.25f);
  EXPECT_TRUE(p.on);
  EXPECT_EQ(p.name, "HumanGarage");
  EXPECT_EQ(p.gameObject().findOperation("SetOn"), &p);
  EXPECT_EQ(p.typeName(), "Panel");
}

}  // namespace
}  // namespace rr
