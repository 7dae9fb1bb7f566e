/*
 * Handles a scene object's activity, its survival across scene loads and lookups along its parent
 * chain. An activity change moves the world's hierarchy epoch on, which outdates cached answers,
 * and then has the world activate or deactivate the object if its effective state changed.
 */
#include "platform/core/GameObject.h"

#include <cassert>

#include "platform/core/World.h"

namespace rr {

GameObject::GameObject(World& world, std::string name, uint64_t order)
    : world_(world), name_(std::move(name)), order_(order) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
  assert(layer >= 0 && layer < 32 && "layers are 0 to 31");
  if (layer == layer_) return;
  layer_ = layer;
  world_.notifyLayer(*this);
}

// Asking the parent recursively also fills the cache of each ancestor it reaches. An object
// switched off itself answers without asking its parent.
bool GameObject::activeInHierarchy() const {
  const uint64_t epoch = world_.hierarchyEpoch_;
  if (activeEpoch_ == epoch) return activeCached_;
  bool active = activeSelf_;
  if (active)
    if (const Transform* p = transform_.parent()) active = p->gameObject().activeInHierarchy();
  activeCached_ = active;
  activeEpoch_ = epoch;
  return active;
}

void GameObject::setActive(bool active) {
  if (active == activeSelf_) return;
  // The old state has to be read before the flag changes, and the epoch moved before
  // hierarchyChanged() asks again, or it would get the old cached answer.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  world_.hierarchyTouched();
  hierarchyChanged(was);
}

void GameObject::hierarchyChanged(bool wasActiveInHierarchy) {
  world_.notifyHierarchy(*this);
  const bool now = activeInHierarchy();
  // Switching on a child under an inactive parent ends here: it was inactive before and still is.
  if (now == wasActiveInHierarchy || isDestroyed()) return;
  if (now)
    world_.activate(*this);
  else
    world_.deactivate(*this);
}

void GameObject::keepAcrossSceneLoads() {
  if (transform_.parent()) transform_.setParent(nullptr, true);
  keepAcrossLoads_ = true;
}

// A flag on any ancestor counts, so children of a kept root stay with it.
bool GameObject::keepsAcrossSceneLoads() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (t->gameObject().keepAcrossLoads_) return true;
  return false;
}

// Takes the first match in component order, disabled behaviours included.
Behaviour* GameObject::findOperation(std::string_view name) const {
  for (const auto& c : components_) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b && b->isAlive() && b->hasOperation(name)) return b;
  }
  return nullptr;
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent())
    p = t->gameObject().name() + "/" + p;
  return p;
}

void GameObject::attach(std::unique_ptr<Component> component) {
  world_.attach(*this, std::move(component));
}

}  // namespace rr
