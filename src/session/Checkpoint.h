#pragma once
// A gate of a stage that can paint itself in the colour of a passed gate.
// What calls CheckPointColorChanger is up to the scene that places the gate.

#include "platform/core/Component.h"
#include "platform/render/Color.h"

namespace rr {

class MeshRenderer;

class Checkpoint : public BehaviourOf<Checkpoint> {
 public:
  static void declare(Operations<Checkpoint>& ops);

  Color activatedColor{0, 1, 0, 1};
  Ref<MeshRenderer> objectToChangeColor;  // the painted part of the gate

  // Paints objectToChangeColor's own material; the shared one stays as it is.
  void CheckPointColorChanger();
};

}  // namespace rr
