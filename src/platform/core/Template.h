#pragma once
// Templates are factories: each instantiation builds a fresh object tree, so
// no deep copy of component graphs is ever needed. The factory builds the tree
// at the origin; instantiate() then places its root and runs the creation hooks.

#include <functional>
#include <string>

namespace rr {

class GameObject;
class World;

struct Template {
  std::string name;
  // Builds the tree and returns its root. Runs inside a creation batch: hooks
  // run after the factory has set every field.
  std::function<GameObject&(World&)> build;

  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace rr
