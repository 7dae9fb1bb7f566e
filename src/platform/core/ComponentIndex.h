#pragma once
// The live components of one kind, kept by the world as they are added and
// torn down, in the order a walk over every object would meet them: by the
// object's creation order, then by their place on the object. Systems that
// look at every component of a kind each frame read this list in place of
// walking all objects (a level keeps thousands of inactive ones around).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"

namespace rr {

class ComponentIndexBase {
 public:
  virtual ~ComponentIndexBase() = default;
  virtual void added(Component& c) = 0;
  virtual void removed(Component& c) = 0;
  virtual void compact() = 0;
};

// Sort key of a component: its object's creation order, then its own.
struct ComponentSlot {
  uint64_t objectOrder;
  uint64_t componentOrder;
  bool operator<(const ComponentSlot& o) const {
    return objectOrder != o.objectOrder ? objectOrder < o.objectOrder
                                        : componentOrder < o.componentOrder;
  }
};

template <class T>
class ComponentIndex final : public ComponentIndexBase {
 public:
  // Components of kind T, on inactive objects and disabled ones too. Entries
  // may be null (torn down since the world last tidied up). Adding a
  // component may move the list: copy it first where the walk runs game code.
  const std::vector<T*>& items() const { return items_; }

  void added(Component& c) override {
    T* t = dynamic_cast<T*>(&c);
    if (!t) return;
    const ComponentSlot slot = slotOf(c);
    const auto at = std::upper_bound(slots_.begin(), slots_.end(), slot);
    const auto i = at - slots_.begin();
    slots_.insert(at, slot);
    items_.insert(items_.begin() + i, t);
  }
  void removed(Component& c) override {
    T* t = dynamic_cast<T*>(&c);
    if (!t) return;
    const ComponentSlot slot = slotOf(c);
    const auto at = std::lower_bound(slots_.begin(), slots_.end(), slot);
    if (at == slots_.end() || slot < *at) return;
    items_[static_cast<size_t>(at - slots_.begin())] = nullptr;
    dirty_ = true;
  }
  void compact() override {
    if (!dirty_) return;
    dirty_ = false;
    size_t kept = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!items_[i]) continue;
      items_[kept] = items_[i];
      slots_[kept] = slots_[i];
      ++kept;
    }
    items_.resize(kept);
    slots_.resize(kept);
  }

 private:
  static ComponentSlot slotOf(const Component& c) {
    return {c.gameObject().creationOrder(), c.creationOrder()};
  }
  std::vector<T*> items_;
  std::vector<ComponentSlot> slots_;  // parallel to items_, ascending
  bool dirty_ = false;
};

}  // namespace rr
