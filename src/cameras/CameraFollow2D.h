#pragma once
// A minimal follower: every frame its object takes the target's x and y and
// keeps its own z. Its rotation is never touched.

#include "platform/core/Component.h"

namespace rr {

class GameObject;
class Transform;

class CameraFollow2D : public BehaviourOf<CameraFollow2D> {
 public:
  Ref<GameObject> target;    // scene content: the followed point
  Transform* cam = nullptr;  // this object's own transform, taken before the first frame

  void onStart() override;
  void onFrame() override;
};

}  // namespace rr
