#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
// Objects are created and owned by the World; game code holds Ref<GameObject>
// or Ref<T> for components when a reference may outlive a frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace rr {

class World;

// For objects that code makes for its own use (a mirror's cameras). Hidden
// ones are left out of the world's lookups by name and tag; unsaved ones are
// no part of the scene's content: whoever made them destroys them (the scene's
// end takes them at the latest).
enum class HideFlags : unsigned {
  kNone = 0,
  kHideInHierarchy = 1,
  kDontSave = 2,
  kHideAndDontSave = 3,
};

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name, uint64_t order);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  // Layers 0 to 31; listeners (the physics) see the change at once.
  void setLayer(int layer);

  HideFlags hideFlags() const { return hideFlags_; }
  void setHideFlags(HideFlags flags) { hideFlags_ = flags; }
  bool hiddenFromLookups() const {
    return (static_cast<unsigned>(hideFlags_) & static_cast<unsigned>(HideFlags::kHideInHierarchy)) != 0;
  }

  // Own flag, and the flag combined with every ancestor's.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Switching runs enabled/disabled hooks of this object and its children in
  // creation order; deactivation also ends the routines of their behaviours.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return world_; }
  uint64_t creationOrder() const { return order_; }

  // Keeps this object's whole hierarchy alive across scene loads (made a root first).
  void keepAcrossSceneLoads();
  bool keepsAcrossSceneLoads() const;

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->isAlive()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->isAlive()) out.push_back(t);
    return out;
  }
  // On this object or the nearest ancestor that has one.
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      const GameObject& o = t->gameObject();
      if (!includeInactive && !o.activeInHierarchy()) continue;
      if (T* c = o.getComponent<T>()) return c;
    }
    return nullptr;
  }
  // On this object or below it, depth first in child order.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* c = getComponent<T>()) return c;
    for (const Transform* child : transform_.children())
      if (T* c = child->gameObject().getComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // A behaviour on this object with the named operation, or nullptr.
  Behaviour* findOperation(std::string_view name) const;

  // "Parent/Child/Name" from the root, for logs and the driver.
  std::string path() const;

 private:
  friend class World;
  friend class Transform;
  void attach(std::unique_ptr<Component> component);
  // Runs the hooks that an activity change implies (after reparenting too).
  void hierarchyChanged(bool wasActiveInHierarchy);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* c : getComponents<T>()) out.push_back(c);
    for (const Transform* child : transform_.children())
      child->gameObject().collectInChildren<T>(out, includeInactive);
  }
  void expire() { expireLife(); }

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  HideFlags hideFlags_ = HideFlags::kNone;
  bool activeSelf_ = true;
  // activeInHierarchy() as of the world's hierarchy epoch activeEpoch_: any
  // switch or reparenting anywhere moves the epoch on, so a cached answer is
  // never stale and a stable frame asks each object's chain only once.
  mutable bool activeCached_ = true;
  mutable uint64_t activeEpoch_ = 0;
  bool keepAcrossLoads_ = false;
  bool destroyRequested_ = false;
  uint64_t order_;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

// Component helpers that need the full GameObject.
template <class T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}

}  // namespace rr
