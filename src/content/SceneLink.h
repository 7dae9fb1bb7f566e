#pragma once
// Loads a scene by name when a button asks: the navigation of the plain
// screens that stand in for the menus until those are built.

#include <string>

#include "platform/core/Component.h"

namespace rr {

class SceneLink : public BehaviourOf<SceneLink> {
 public:
  static void declare(Operations<SceneLink>& ops) { ops.add("Load", &SceneLink::Load); }
  void Load(std::string scene);
};

}  // namespace rr
