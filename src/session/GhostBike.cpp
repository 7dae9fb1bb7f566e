/*
 * Builds a bike out of plain objects and moves it along a recorded ride. create() makes one object
 * per body, hangs copies of the meshes beneath them and hands over the ride; from then on
 * onFrame() advances a clock and show() places the parts. Part numbers are positions in the list
 * from bodiesOf(), so recording and playback must both take their order from it.
 */
#include "session/GhostBike.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace rr {
namespace {

// The body a renderer moves with: the nearest one on it or above it.
int partIndex(const MeshRenderer& r, const std::vector<Rigidbody*>& bodies) {
  // Climbs from the renderer's own object towards the root, so the first match is the nearest
  // body. On -1 create() leaves the mesh out.
  for (const Transform* t = &r.transform(); t; t = t->parent())
    for (size_t i = 0; i < bodies.size(); ++i)
      if (&bodies[i]->transform() == t) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<Material> translucentCopy(const std::shared_ptr<Material>& original) {
  // Works on a new material, because the original is shared with the real bike. A red of 0.5
  // becomes 0.5 * 0.6 + 0.4 * 0.75 = 0.6.
  auto m = original ? std::make_shared<Material>(*original) : std::make_shared<Material>("Lit");
  Color c = m->color();
  c.r = c.r * 0.6f + 0.4f * 0.75f;  // washed towards a pale blue, so it reads as a ghost
  c.g = c.g * 0.6f + 0.4f * 0.9f;
  c.b = c.b * 0.6f + 0.4f * 1.f;
  c.a = GhostBike::kGhostAlpha;
  m->setColor(c);
  m->blend = BlendMode::kAlpha;
  m->renderQueue = 3000;
  return m;
}

}  // namespace

std::vector<Rigidbody*> GhostBike::bodiesOf(GameObject& bike) {
  return bike.getComponentsInChildren<Rigidbody>(true);
}

GhostBike* GhostBike::create(World& world, GameObject& bike, std::shared_ptr<const GhostRide> ride,
                             const char* name, bool translucent) {
  const std::vector<Rigidbody*> bodies = bodiesOf(bike);
  // show() reads the poses without a check of its own, so a ride that does not fit is turned away
  // before anything is created.
  if (!ride || static_cast<int>(bodies.size()) != ride->parts || ride->poses.empty())
    return nullptr;
  GameObject& root = world.create(name);
  std::vector<Ref<GameObject>> parts;
  for (size_t i = 0; i < bodies.size(); ++i)
    parts.emplace_back(world.create("Part" + std::to_string(i), &root.transform()));
  for (MeshRenderer* r : bike.getComponentsInChildren<MeshRenderer>()) {
    if (!r->enabled() || !r->mesh()) continue;
    const int p = partIndex(*r, bodies);
    if (p < 0) continue;
    const Transform& body = bodies[static_cast<size_t>(p)]->transform();
    // The mesh's pose is taken relative to its body, so moving the part carries the mesh along.
    // The offset is fixed at this moment.
    const Quaternion inverse = body.rotation().inverse();
    GameObject& look =
        world.create(r->gameObject().name(), &parts[static_cast<size_t>(p)]->transform());
    look.transform().setLocalPosition(inverse * (r->transform().position() - body.position()));
    look.transform().setLocalRotation(inverse * r->transform().rotation());
    look.transform().setLocalScale(r->transform().lossyScale());
    MeshRenderer& copy = look.addComponent<MeshRenderer>(
        r->mesh(), translucent ? translucentCopy(r->sharedMaterial()) : r->sharedMaterial());
    copy.castShadows = !translucent;
  }
  GhostBike& ghost = root.addComponent<GhostBike>();
  ghost.ride_ = std::move(ride);
  ghost.parts_ = std::move(parts);
  // Places the parts at clock zero now instead of leaving that to the first frame.
  ghost.show();
  return &ghost;
}

GameObject* GhostBike::part(int part) const {
  if (part < 0 || static_cast<size_t>(part) >= parts_.size()) return nullptr;
  return parts_[static_cast<size_t>(part)].get();
}

void GhostBike::onFrame() {
  if (!running) return;
  clock_ += time().deltaTime();
  show();
}

void GhostBike::show() {
  for (size_t i = 0; i < parts_.size(); ++i)
    if (GameObject* o = parts_[i].get()) {
      const GhostPose p = ride_->at(static_cast<int>(i), clock_);
      o->transform().setPositionAndRotation(p.position, p.rotation);
    }
}

}  // namespace rr
