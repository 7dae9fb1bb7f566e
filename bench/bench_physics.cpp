// The physics binding's overhead, measured fairly: the engine's physics tick
// (moved transforms into bodies, one Bullet step, drag and the spin limit,
// poses written back, contact and trigger events) against a plain Bullet
// world doing the same work on a copy of the same bodies:
//  - the joints come from the engine's own joint factory (same springs, limits
//    and frames), bound at the first step as the engine binds them;
//  - the same drag, spin limit and axis locks after each step;
//  - the same contact rules (the engine's broadphase pair filter and its
//    layer table and per-pair ignores in the near callback), kept in plain
//    data beside the copy;
//  - the copy is made before the first step, when the engine has put its
//    objects afresh into an emptied broadphase; the copy adds its objects in
//    that same order to its own fresh world, so both start with the same
//    broadphase ids, trees, object order and pair order. Scenery rests on
//    both sides (no forced bounds; awake for the first step only, as the
//    engine wakes scenery just placed). The two sides' steps alternate.
// Every step compares both sides' poses and velocities bit for bit; a
// difference stops the benchmark, so the two sides are known to do the same
// work. Scenes: the sandbox, each environment's heaviest stage with a bike
// rolling through it (behaviours off: physics only), and piles of 40, 160
// and 640 bodies. Goals: ratio ≤ 1.08 for the sandbox and the stages,
// ≤ 1.15 at 640 bodies.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/PhysicsSandbox.h"
#include "content/bikes/BikeTemplates.h"
#include "content/stages/StageBuilder.h"
#include "content/stages/StageFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/physics/BulletState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/prefs/MemoryPreferences.h"

namespace rr {
namespace {

using physics_detail::Access;
using physics_detail::kBodyObject;
using physics_detail::kColliderObject;
using physics_detail::WorldState;

constexpr int kSteps = 250;  // 5 s

struct Rig {
  Log log;
  MemoryPreferences prefs;
  OsServices os{std::filesystem::temp_directory_path(), log};
  Engine engine{log, prefs, os};
  PhysicsWorld& physics{engine.addSystem(std::make_unique<PhysicsWorld>(engine))};
};

// ---- the scenes --------------------------------------------------------------

void sandboxScene(Rig& rig) {
  buildPhysicsSandbox(rig.engine.world());
}

// The stage of `environment` with the most things on it.
const stages::Stage* heaviestStage(const stages::StageFile& file) {
  const stages::Stage* best = nullptr;
  size_t most = 0;
  for (const stages::Stage& s : file.stages) {
    const size_t n = s.items.size() + s.obstacles.size() + s.zones.size() + s.track.size();
    if (!best || n > most) best = &s, most = n;
  }
  return best;
}

void stageScene(Rig& rig, const std::string& environment) {
  World& w = rig.engine.world();
  const stages::LoadResult loaded = stages::loadStageFile(stages::stageFilePath(environment));
  if (!loaded.file) return;
  const stages::Stage* stage = heaviestStage(*loaded.file);
  {
    World::Batch batch(w);
    stages::buildBackdrop(w, loaded.file->look);
    stages::BuiltStage built = stages::buildStage(w, *stage, loaded.file->look, 0);
    built.root->setActive(true);
    GameObject* bike = w.instantiate(makeBikeTemplates().front(),
                                     built.start->transform().position(), Quaternion::identity());
    (void)bike;
  }
  // Physics only: no game code pushes the bodies, so plain Bullet can follow.
  for (Behaviour* b : std::vector<Behaviour*>(w.behaviours()))
    if (b) b->setEnabled(false);
  rig.physics.ignoreLayerCollision(layer::kMotorcycle, layer::kRagdoll);
  rig.physics.ignoreLayerCollision(layer::kMotorcycle, layer::kMotorcycle);
  // The bike and rider roll on through the stage.
  for (Rigidbody* rb : w.componentsOf<Rigidbody>())
    if (rb && !rb->isKinematic() &&
        (rb->gameObject().layer() == layer::kMotorcycle ||
         rb->gameObject().layer() == layer::kRagdoll))
      rb->setVelocity({8, 0, 0});
}

void pileScene(Rig& rig, int count) {
  World& w = rig.engine.world();
  World::Batch batch(w);
  GameObject& floor = w.create("Floor");
  floor.transform().setPosition({0, -0.5f, 0});
  floor.addComponent<BoxCollider>().setSize({60, 1, 60});
  for (int i = 0; i < count; ++i) {
    const int x = i % 8, z = (i / 8) % 8, y = i / 64;
    GameObject& o = w.create("Body" + std::to_string(i));
    o.transform().setPosition({1.1f * static_cast<float>(x) + 0.05f * static_cast<float>(y % 3),
                               0.6f + 1.1f * static_cast<float>(y), 1.1f * static_cast<float>(z)});
    if (i % 2)
      o.addComponent<BoxCollider>().setSize({1, 1, 1});
    else
      o.addComponent<SphereCollider>().setRadius(0.5f);
    Rigidbody& rb = o.addComponent<Rigidbody>();
    rb.setMass(1 + static_cast<float>(i % 3));
    rb.setDrag(0.1f);
    rb.setAngularDrag(0.5f);
  }
}

// ---- the plain Bullet copy ----------------------------------------------------

// The contact rules of one copied object, as plain data.
struct Rules {
  int owner = -1;  // index of the owning body; -1: scenery
  bool dynamic = false;
  bool trigger = false;
  bool compound = false;          // a body: its parts below
  std::vector<int> layers;        // per part (one for a standalone collider)
  std::vector<uint64_t> serials;  // per part
  std::vector<bool> ignoring;     // per part: named in a per-pair ignore
};

struct Tables {
  std::array<uint32_t, layer::kCount> layerMasks;
  std::set<std::pair<uint64_t, uint64_t>> ignored;
  bool mayTouch(const Rules& a, size_t i, const Rules& b, size_t j) const {
    if (!((layerMasks[static_cast<size_t>(a.layers[i])] >> b.layers[j]) & 1u)) return false;
    if (a.ignoring[i] && b.ignoring[j]) {
      const auto key = std::minmax(a.serials[i], b.serials[j]);
      if (ignored.count({key.first, key.second})) return false;
    }
    return true;
  }
};

class BareFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto& a = *static_cast<const Rules*>(
        static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    const auto& b = *static_cast<const Rules*>(
        static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (a.owner < 0 && b.owner < 0) return false;
    if (a.owner == b.owner) return false;
    if (!a.dynamic && !b.dynamic && !a.trigger && !b.trigger) return false;
    return true;
  }
};

class BareDispatcher final : public btCollisionDispatcher {
 public:
  BareDispatcher(btCollisionConfiguration* c, const Tables& t)
      : btCollisionDispatcher(c), tables(t) {}
  const Tables& tables;
};

void clearManifolds(btBroadphasePair& pair) {
  if (!pair.m_algorithm) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

void bareNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                      const btDispatcherInfo& info) {
  const Tables& t = static_cast<BareDispatcher&>(dispatcher).tables;
  const auto* oa = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* ob = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const Rules& a = *static_cast<const Rules*>(oa->getUserPointer());
  const Rules& b = *static_cast<const Rules*>(ob->getUserPointer());
  if ((a.compound && a.layers.empty()) || (b.compound && b.layers.empty())) {
    clearManifolds(pair);
    return;
  }
  const bool singleA = a.layers.size() == 1, singleB = b.layers.size() == 1;
  if (singleA && singleB && !t.mayTouch(a, 0, b, 0)) {
    clearManifolds(pair);
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  if ((singleA && singleB) || !pair.m_algorithm) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int m = 0; m < manifolds.size(); ++m) {
    btPersistentManifold* manifold = manifolds[m];
    const Rules& x = *static_cast<const Rules*>(manifold->getBody0()->getUserPointer());
    const Rules& y = *static_cast<const Rules*>(manifold->getBody1()->getUserPointer());
    for (int i = manifold->getNumContacts() - 1; i >= 0; --i) {
      const btManifoldPoint& pt = manifold->getContactPoint(i);
      const auto part = [](const Rules& r, int index) -> int {
        if (index >= 0 && index < static_cast<int>(r.layers.size())) return index;
        return r.layers.size() == 1 ? 0 : -1;
      };
      const int px = part(x, pt.m_index0), py = part(y, pt.m_index1);
      if (px < 0 || py < 0 || !t.mayTouch(x, static_cast<size_t>(px), y, static_cast<size_t>(py)))
        manifold->removeContactPoint(i);
    }
  }
}

// Per copied dynamic body: what the engine does to it around Bullet's step.
struct BodyCare {
  btRigidBody* body;
  float drag, angularDrag, maxAngularVelocity;
};

struct BareWorld {
  Tables tables;
  btDefaultCollisionConfiguration config;
  BareDispatcher dispatcher{&config, tables};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  BareFilter filter;
  std::vector<std::unique_ptr<Rules>> rules;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;
  std::map<const btCollisionObject*, btCollisionObject*> copyOf;
  std::vector<BodyCare> care;  // the engine's body order
  std::vector<btCollisionObject*> wokenScenery;  // awake for the first step, as in the engine
  // Triggers on bodies follow their bodies: before each step, those whose
  // object the engine moved take the pose the engine's step gives them (read
  // outside the timing: working it out is the engine's transform hierarchy).
  struct Follower {
    const Collider* collider;
    btCollisionObject* copy;
    bool moved = false;
    btTransform pose;
  };
  std::vector<Follower> followers;  // object order
  std::vector<std::pair<const btRigidBody*, const btRigidBody*>> compared;
  bool startsAlike = false;  // same objects, ids and pairs as the engine before the first step

  btRigidBody& bodyCopy(const Rigidbody& rb) {
    return *btRigidBody::upcast(copyOf.at(Access::state(rb).body.get()));
  }

  explicit BareWorld(PhysicsWorld& physics) {
    WorldState& s = Access::state(physics);
    // What the engine's first step begins with (bodies follow the transforms
    // that building moved, joints bind), done now so the copy starts from it.
    s.syncFromTransforms();
    s.restartBroadphase();
    btDiscreteDynamicsWorld& from = s.world;
    tables.layerMasks = s.layerMasks;
    for (const auto& [key, count] : s.ignoredPairs)
      if (count > 0) tables.ignored.insert(key);
    world.setGravity(from.getGravity());
    world.setForceUpdateAllAabbs(from.getForceUpdateAllAabbs());
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&bareNearCallback);

    std::map<const Rigidbody*, int> bodyIndex;
    for (size_t i = 0; i < s.bodies.size(); ++i) bodyIndex[s.bodies[i]] = static_cast<int>(i);
    const auto rulesOfCollider = [&](const Collider& c, Rules& r) {
      r.layers.push_back(c.gameObject().layer());
      r.serials.push_back(c.serial());
      r.ignoring.push_back(Access::state(c).ignores > 0);
    };

    // Added in the engine's object order (its fresh broadphase took them in
    // that order), with the same calls.
    const btCollisionObjectArray& all = from.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
      const btCollisionObject* o = all[i];
      const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      auto r = std::make_unique<Rules>();
      std::unique_ptr<btCollisionObject> copy;
      if (o->getUserIndex() == kBodyObject) {
        const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
        const physics_detail::BodyState& bs = Access::state(*rb);
        const btRigidBody& src = *bs.body;
        r->owner = bodyIndex.at(rb);
        r->dynamic = !rb->isKinematic();
        r->compound = true;
        for (const Collider* c : bs.parts) rulesOfCollider(*c, *r);
        btRigidBody::btRigidBodyConstructionInfo info(
            rb->mass(), nullptr, const_cast<btCollisionShape*>(src.getCollisionShape()),
            btVector3(1, 1, 1));
        info.m_linearDamping = 0;
        info.m_angularDamping = 0;
        info.m_linearSleepingThreshold = src.getLinearSleepingThreshold();
        info.m_angularSleepingThreshold = src.getAngularSleepingThreshold();
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(src.getCollisionFlags());
        if (rb->isKinematic())
          body->setMassProps(0, btVector3(0, 0, 0));
        else
          body->setMassProps(rb->mass(), bs.inertia * rb->mass());
        body->updateInertiaTensor();
        body->setLinearFactor(src.getLinearFactor());
        body->setAngularFactor(src.getAngularFactor());
        body->setFriction(src.getFriction());
        body->setRestitution(src.getRestitution());
        body->setFlags(src.getFlags());
        body->setWorldTransform(src.getWorldTransform());
        body->updateInertiaTensor();  // at the pose, as the engine's is
        body->setInterpolationWorldTransform(src.getInterpolationWorldTransform());
        body->setLinearVelocity(src.getLinearVelocity());
        body->setAngularVelocity(src.getAngularVelocity());
        body->setInterpolationLinearVelocity(src.getInterpolationLinearVelocity());
        body->setInterpolationAngularVelocity(src.getInterpolationAngularVelocity());
        body->setUserPointer(r.get());
        world.addRigidBody(body.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        body->setGravity(src.getGravity());
        body->forceActivationState(src.getActivationState());
        body->setDeactivationTime(src.getDeactivationTime());
        compared.emplace_back(&src, body.get());
        copy = std::move(body);
      } else {
        const auto* c = static_cast<const Collider*>(o->getUserPointer());
        const Rigidbody* owner = Access::state(*c).body;
        r->owner = owner ? bodyIndex.at(owner) : -1;
        r->trigger = c->isTrigger();
        rulesOfCollider(*c, *r);
        copy = std::make_unique<btCollisionObject>();
        copy->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
        copy->setCollisionFlags(o->getCollisionFlags());
        copy->setFriction(o->getFriction());
        copy->setRestitution(o->getRestitution());
        copy->setWorldTransform(o->getWorldTransform());
        copy->setUserPointer(r.get());
        copy->forceActivationState(o->getActivationState());
        world.addCollisionObject(copy.get(), proxy->m_collisionFilterGroup,
                                 proxy->m_collisionFilterMask);
        world.updateSingleAabb(copy.get());
        if (!owner && o->getActivationState() == ACTIVE_TAG) wokenScenery.push_back(copy.get());
        if (owner) followers.push_back({c, copy.get()});
      }
      copyOf[o] = copy.get();
      rules.push_back(std::move(r));
      objects.push_back(std::move(copy));
    }

    // Both sides now hold the same objects, bodies and pairs in the same order.
    const btCollisionObjectArray& mine = world.getCollisionObjectArray();
    const btBroadphasePairArray& theirs = from.getPairCache()->getOverlappingPairArray();
    const btBroadphasePairArray& ours = world.getPairCache()->getOverlappingPairArray();
    bool sameStart = mine.size() == all.size() && ours.size() == theirs.size();
    for (int i = 0; sameStart && i < all.size(); ++i)
      sameStart = mine[i] == copyOf.at(all[i]) &&
                  mine[i]->getBroadphaseHandle()->m_uniqueId ==
                      all[i]->getBroadphaseHandle()->m_uniqueId;
    for (int i = 0; sameStart && i < theirs.size(); ++i) {
      const auto* a = static_cast<const btCollisionObject*>(theirs[i].m_pProxy0->m_clientObject);
      const auto* b = static_cast<const btCollisionObject*>(theirs[i].m_pProxy1->m_clientObject);
      sameStart = ours[i].m_pProxy0 == copyOf.at(a)->getBroadphaseHandle() &&
                  ours[i].m_pProxy1 == copyOf.at(b)->getBroadphaseHandle();
    }
    startsAlike = sameStart;

    for (Rigidbody* rb : s.bodies) {
      if (!Access::state(*rb).inWorld || rb->isKinematic()) continue;
      care.push_back({&bodyCopy(*rb), rb->drag(), rb->angularDrag(), rb->maxAngularVelocity()});
    }
    // The joints, from the engine's own factory with the frames it binds with.
    for (Joint* j : s.joints) {
      Rigidbody* a = nullptr;
      for (Rigidbody* rb : j->gameObject().getComponents<Rigidbody>())
        if (Access::state(*rb).world == &s) a = rb;
      Rigidbody* b = j->connectedBody();
      if (!a || b == a || (Access::hasConnected(*j) && !b) || (b && Access::state(*b).world != &s))
        continue;
      {
        const physics_detail::JointState& js = Access::state(*j);
        const btTransform fa = Access::state(*a).principal.inverse() * js.frameA;
        const btTransform fb = b ? Access::state(*b).principal.inverse() * js.frameB : js.frameB;
        btRigidBody& ba = bodyCopy(*a);
        btRigidBody& bb = b ? bodyCopy(*b) : btTypedConstraint::getFixedBody();
        constraints.push_back(Access::makeConstraint(*j, ba, bb, fa, fb));
        world.addConstraint(constraints.back().get(), !j->enableCollision());
        ba.activate(true);
        if (b) bb.activate(true);
      }
    }
  }

  ~BareWorld() {
    for (auto& c : constraints) world.removeConstraint(c.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  // Which triggers the engine's next step moves, and where to.
  void lookAtFollowers() {
    for (Follower& f : followers) {
      const Transform& t = f.collider->transform();
      f.moved = t.poseVersion() != Access::state(*f.collider).syncedVersion;
      if (f.moved)
        f.pose = btTransform(physics_detail::toBt(t.rotation().normalized()),
                             physics_detail::toBt(t.transformPoint(f.collider->center())));
    }
  }

  // One step as the engine takes it.
  void step(float dt) {
    for (const Follower& f : followers)
      if (f.moved) {
        f.copy->setWorldTransform(f.pose);
        world.updateSingleAabb(f.copy);
      }
    for (const BodyCare& c : care) {
      btRigidBody& b = *c.body;
      b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor());
      b.setAngularVelocity(b.getAngularVelocity() * b.getAngularFactor());
    }
    world.stepSimulation(dt, 1, dt);
    for (btCollisionObject* o : wokenScenery) o->forceActivationState(ISLAND_SLEEPING);
    wokenScenery.clear();
    for (const BodyCare& c : care) {
      btRigidBody& b = *c.body;
      if (!b.isActive()) continue;
      btVector3 v = b.getLinearVelocity() * std::max(0.f, 1.f - c.drag * dt);
      btVector3 w = b.getAngularVelocity() * std::max(0.f, 1.f - c.angularDrag * dt);
      const btScalar speed = w.length();
      if (speed > c.maxAngularVelocity) w *= c.maxAngularVelocity / speed;
      b.setLinearVelocity(v * b.getLinearFactor());
      b.setAngularVelocity(w * b.getAngularFactor());
    }
  }

  // Whether every body stands and moves exactly as its original.
  bool same() const {
    for (const auto& [theirs, mine] : compared) {
      const auto equal = [](const auto& x, const auto& y) {
        return std::memcmp(&x, &y, sizeof x) == 0;
      };
      if (!equal(theirs->getWorldTransform(), mine->getWorldTransform()) ||
          !equal(theirs->getLinearVelocity(), mine->getLinearVelocity()) ||
          !equal(theirs->getAngularVelocity(), mine->getAngularVelocity())) {
        return false;
      }
    }
    return true;
  }
};

// This thread's CPU time: a step preempted by another process costs it nothing.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <class Build>
void runComparison(benchmark::State& state, Build build) {
  double engineTime = 0, bareTime = 0;
  size_t bodies = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Rig rig;
    build(rig);
    BareWorld bare(rig.physics);
    bodies = bare.compared.size();
    if (!bare.startsAlike) {
      state.SkipWithError("the copy does not start from the engine's broadphase");
      return;
    }
    state.ResumeTiming();
    double runEngine = 0, runBare = 0;
    for (int i = 0; i < kSteps; ++i) {
      bare.lookAtFollowers();
      // Alternate which side goes first, so neither always meets warm caches.
      const double t0 = threadSeconds();
      if (i % 2)
        bare.step(Time::kFixedStep);
      else
        rig.physics.stepPhysics(Time::kFixedStep);
      const double t1 = threadSeconds();
      if (i % 2)
        rig.physics.stepPhysics(Time::kFixedStep);
      else
        bare.step(Time::kFixedStep);
      const double t2 = threadSeconds();
      (i % 2 ? runBare : runEngine) += t1 - t0;
      (i % 2 ? runEngine : runBare) += t2 - t1;
      if (!bare.same()) {
        state.SkipWithError(("the two sides parted at step " + std::to_string(i + 1)).c_str());
        return;
      }
    }
    engineTime += runEngine;
    bareTime += runBare;
    state.SetIterationTime(runEngine);
  }
  const double steps = static_cast<double>(state.iterations()) * kSteps;
  state.counters["bodies"] = static_cast<double>(bodies);
  state.counters["engine_us"] = 1e6 * engineTime / steps;
  state.counters["bullet_us"] = 1e6 * bareTime / steps;
  state.counters["ratio"] = engineTime / bareTime;
}

void BM_PhysicsEngineVsBareBullet_Sandbox(benchmark::State& state) {
  runComparison(state, sandboxScene);
}
BENCHMARK(BM_PhysicsEngineVsBareBullet_Sandbox)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

void BM_PhysicsEngineVsBareBullet_Stage(benchmark::State& state) {
  static const char* kEnvironments[] = {"Marine", "City", "Desert", "Snow"};
  const std::string environment = kEnvironments[state.range(0)];
  state.SetLabel(environment);
  runComparison(state, [&](Rig& rig) { stageScene(rig, environment); });
}
BENCHMARK(BM_PhysicsEngineVsBareBullet_Stage)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

void BM_PhysicsEngineVsBareBullet_Pile(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  runComparison(state, [count](Rig& rig) { pileScene(rig, count); });
}
BENCHMARK(BM_PhysicsEngineVsBareBullet_Pile)
    ->Arg(40)
    ->Arg(160)
    ->Arg(640)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

}  // namespace
}  // namespace rr
