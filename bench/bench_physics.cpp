// The physics binding's overhead: the sandbox stepped through the engine
// (transform sync, drag, write-back, events) against the same bodies,
// shapes and joints stepped by bare Bullet. Goal: ratio ≤ 1.10.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "content/PhysicsSandbox.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/MemoryPreferences.h"

namespace rr {
namespace {

constexpr int kStepsPerRun = 250;  // 5 s: the bike drops, lands and settles

struct Rig {
  Log log;
  MemoryPreferences prefs;
  OsServices os{std::filesystem::temp_directory_path(), log};
  Engine engine{log, prefs, os};
  PhysicsWorld& physics{engine.addSystem(std::make_unique<PhysicsWorld>(engine))};
  Rig() {
    buildPhysicsSandbox(engine.world());
    engine.frame(0);  // nothing stepped yet; joints are built on the first step
  }
};

// Which scene object a Bullet object came from, read through the public API.
const GameObject* sourceOf(const btCollisionObject* o) {
  if (const btRigidBody* rb = btRigidBody::upcast(o); rb && !o->isStaticObject())
    if (rb->getUserPointer()) return &static_cast<Rigidbody*>(rb->getUserPointer())->gameObject();
  (void)o;
  return nullptr;
}

// The same bodies in a plain Bullet world, with the sandbox's contact rules
// expressed as Bullet's own group masks and ignore checks.
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;

  explicit BareWorld(btDiscreteDynamicsWorld& from) {
    world.setGravity(from.getGravity());
    std::map<const btCollisionObject*, btCollisionObject*> copies;
    std::map<std::string, btCollisionObject*> byName;
    const btCollisionObjectArray& all = from.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
      const btCollisionObject* o = all[i];
      const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
      std::unique_ptr<btCollisionObject> copy;
      if (const btRigidBody* rb = btRigidBody::upcast(o)) {
        const btScalar mass = rb->getInvMass() > 0 ? 1 / rb->getInvMass() : 0;
        btVector3 inertia(0, 0, 0);
        const btVector3 inv = rb->getInvInertiaDiagLocal();
        for (int k = 0; k < 3; ++k) inertia[k] = inv[k] > 0 ? 1 / inv[k] : 0;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr,
                                                      const_cast<btCollisionShape*>(
                                                          rb->getCollisionShape()),
                                                      inertia);
        info.m_startWorldTransform = rb->getWorldTransform();
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearFactor(rb->getLinearFactor());
        body->setAngularFactor(rb->getAngularFactor());
        body->setFriction(rb->getFriction());
        body->setRestitution(rb->getRestitution());
        body->setSleepingThresholds(rb->getLinearSleepingThreshold(),
                                    rb->getAngularSleepingThreshold());
        body->setCollisionFlags(rb->getCollisionFlags());
        if (const GameObject* g = sourceOf(o)) {
          if (g->layer() == layer::kMotorcycle) group = 1 << 6, mask = ~(1 << 7);
          if (g->layer() == layer::kRagdoll) group = 1 << 7, mask = ~(1 << 6);
          byName[g->name()] = body.get();
        }
        world.addRigidBody(body.get(), group, mask);
        body->setGravity(rb->getGravity());
        copy = std::move(body);
      } else {
        copy = std::make_unique<btCollisionObject>();
        copy->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
        copy->setWorldTransform(o->getWorldTransform());
        copy->setCollisionFlags(o->getCollisionFlags());
        copy->setFriction(o->getFriction());
        world.addCollisionObject(copy.get(), group, mask);
      }
      copies[o] = copy.get();
      objects.push_back(std::move(copy));
    }
    for (const char* wheel : {"FrontWheel", "RearWheel"}) {
      byName[wheel]->setIgnoreCollisionCheck(byName["Body"], true);
      byName["Body"]->setIgnoreCollisionCheck(byName[wheel], true);
    }
    auto mapped = [&](btRigidBody& b) -> btRigidBody& {
      auto it = copies.find(&b);
      return it == copies.end() ? b : *btRigidBody::upcast(it->second);
    };
    for (int i = 0; i < from.getNumConstraints(); ++i) {
      btTypedConstraint* c = from.getConstraint(i);
      btRigidBody& a = mapped(c->getRigidBodyA());
      btRigidBody& b = mapped(c->getRigidBodyB());
      std::unique_ptr<btTypedConstraint> copy;
      if (c->getConstraintType() == HINGE_CONSTRAINT_TYPE) {
        auto* h = static_cast<btHingeConstraint*>(c);
        auto hinge = std::make_unique<btHingeConstraint>(a, b, h->getAFrame(), h->getBFrame());
        hinge->setLimit(h->getLowerLimit(), h->getUpperLimit());
        copy = std::move(hinge);
      } else {
        auto* g = static_cast<btGeneric6DofSpring2Constraint*>(c);
        auto six = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, g->getFrameOffsetA(),
                                                                     g->getFrameOffsetB());
        btVector3 v;
        g->getLinearLowerLimit(v);
        six->setLinearLowerLimit(v);
        g->getLinearUpperLimit(v);
        six->setLinearUpperLimit(v);
        g->getAngularLowerLimit(v);
        six->setAngularLowerLimit(v);
        g->getAngularUpperLimit(v);
        six->setAngularUpperLimit(v);
        const btTranslationalLimitMotor2* m = g->getTranslationalLimitMotor();
        for (int k = 0; k < 3; ++k) {
          six->enableSpring(k, m->m_enableSpring[k]);
          six->setStiffness(k, m->m_springStiffness[k]);
          six->setDamping(k, m->m_springDamping[k]);
          six->setEquilibriumPoint(k, m->m_equilibriumPoint[k]);
        }
        copy = std::move(six);
      }
      world.addConstraint(copy.get(), true);
      constraints.push_back(std::move(copy));
    }
  }
  ~BareWorld() {
    for (auto& c : constraints) world.removeConstraint(c.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_PhysicsSandboxEngineVsBareBullet(benchmark::State& state) {
  double engineTime = 0, bareTime = 0;
  for (auto _ : state) {
    Rig rig;
    rig.engine.frame(Time::kFixedStep);  // first step builds the joints
    BareWorld bare(rig.physics.bulletWorld());
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 1; i < kStepsPerRun; ++i) rig.engine.frame(Time::kFixedStep);
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 1; i < kStepsPerRun; ++i)
      bare.world.stepSimulation(Time::kFixedStep, 1, Time::kFixedStep);
    auto t2 = std::chrono::steady_clock::now();
    engineTime += seconds(t1 - t0);
    bareTime += seconds(t2 - t1);
    state.SetIterationTime(seconds(t1 - t0));
  }
  const double steps = static_cast<double>(state.iterations()) * (kStepsPerRun - 1);
  state.counters["engine_us_per_step"] = 1e6 * engineTime / steps;
  state.counters["bullet_us_per_step"] = 1e6 * bareTime / steps;
  state.counters["ratio"] = engineTime / bareTime;
}
BENCHMARK(BM_PhysicsSandboxEngineVsBareBullet)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rr
