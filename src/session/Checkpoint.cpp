/*
 * Recolours the gate's painted part when CheckPointColorChanger is reached by its registered name;
 * without a renderer or material the call does nothing.
 */
#include "session/Checkpoint.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace rr {

void Checkpoint::declare(Operations<Checkpoint>& ops) {
  ops.add("CheckPointColorChanger", &Checkpoint::CheckPointColorChanger);
}

void Checkpoint::CheckPointColorChanger() {
  if (!objectToChangeColor) return;
  if (Material* material = objectToChangeColor->material()) material->setColor(activatedColor);
}

}  // namespace rr
