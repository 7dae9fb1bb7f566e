#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/World.h"
#include "support/EngineFixture.h"

namespace rr {
namespace {

class Marker : public Component {};
class Ticker : public Behaviour {
 public:
  std::function<void()> whenDestroyed;
  void onDestroyed() override {
    if (whenDestroyed) whenDestroyed();
  }
};

class ComponentIndexTest : public test::EngineFixture {
 protected:
  ~ComponentIndexTest() override { shutdown(); }

  // What a walk over every object and its components finds.
  template <class T>
  std::vector<T*> walked() {
    std::vector<T*> out;
    for (GameObject* o : world().objects())
      for (T* c : o->getComponents<T>()) out.push_back(c);
    return out;
  }
  template <class T>
  std::vector<T*> indexed() {
    std::vector<T*> out;
    for (T* c : world().componentsOf<T>())
      if (c) out.push_back(c);
    return out;
  }
  void expectSameAsWalk(const char* when) {
    EXPECT_EQ(indexed<Marker>(), walked<Marker>()) << when;
    EXPECT_EQ(indexed<Ticker>(), walked<Ticker>()) << when;
    EXPECT_EQ(indexed<Behaviour>(), walked<Behaviour>()) << when;
    EXPECT_EQ(indexed<Component>(), walked<Component>()) << when;
  }
};

TEST_F(ComponentIndexTest, FollowsTheWalkOrderThroughAdditionsAndTeardowns) {
  // Made before anything is indexed: the first lookup picks them up.
  GameObject& a = world().create("A");
  a.addComponent<Marker>();
  GameObject& b = world().create("B", &a.transform());
  b.addComponent<Ticker>();
  EXPECT_EQ(indexed<Ticker>().size(), 1u);

  GameObject& c = world().create("C");
  c.addComponent<Ticker>();
  // Added later to older objects: they go where the walk meets them, not at the end.
  a.addComponent<Ticker>();
  b.addComponent<Marker>();
  {
    World::Batch batch(world());
    GameObject& d = world().create("D");
    d.addComponent<Marker>();
    a.addComponent<Marker>();
  }
  expectSameAsWalk("after additions");

  // Inactive and disabled ones stay listed, as the walk lists them.
  b.setActive(false);
  c.getComponent<Ticker>()->setEnabled(false);
  expectSameAsWalk("after switching off");

  world().destroy(*a.getComponent<Marker>());
  expectSameAsWalk("while a destroy waits");
  step();
  expectSameAsWalk("after a deferred destroy");

  world().destroyImmediate(*c.getComponent<Ticker>());
  expectSameAsWalk("after an immediate destroy, before tidying up");

  // A destroy hook that adds a component to another object of the dying tree.
  GameObject& e = world().create("E");
  GameObject& f = world().create("F", &e.transform());
  auto& dying = f.addComponent<Ticker>();
  dying.whenDestroyed = [&] { e.addComponent<Marker>(); };
  world().destroy(e);
  step();
  expectSameAsWalk("after a tree whose hooks added components went");

  world().destroy(a);
  step();
  expectSameAsWalk("after destroying a parent with its child");
  EXPECT_EQ(indexed<Marker>().size(), 1u) << "only D's marker is left";
}

}  // namespace
}  // namespace rr
