#pragma once
// Checked handles. Anything that may outlive a frame (a behaviour's reference
// to another object, a static single-instance reference, a pending delayed
// call) holds a Ref: it reads as empty once its object is destroyed.

#include <cassert>
#include <memory>
#include <type_traits>

namespace rr {

// Instance numbers: unique within a run and never reused, so names and logs can
// tell apart objects that were made at different times (main thread only).
inline int nextInstanceId() {
  static int next = 0;
  return ++next;
}

// Base of every engine object that a Ref can point at. The life token expires
// when the object is destroyed, before its memory is released.
class Object {
 public:
  Object() = default;
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // This object's instance number (see nextInstanceId).
  int instanceId() const { return instanceId_; }

  // True from the moment the engine tears the object down.
  bool isDestroyed() const { return !life_; }
  std::weak_ptr<const void> lifeToken() const { return life_; }

 protected:
  // Called by the engine when it destroys the object; every Ref to it reads empty from here on.
  void expireLife() { life_.reset(); }

 private:
  std::shared_ptr<const void> life_ = std::make_shared<char>(0);
  int instanceId_ = nextInstanceId();
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) life_ = static_cast<const Object*>(object)->lifeToken();
  }
  Ref(T& object) : Ref(&object) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // The object, or nullptr once it is destroyed (or when never set).
  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace rr
