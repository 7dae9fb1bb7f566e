/*
 * Turns each activation into one delayed call by name, which is why ButtonOff is registered in
 * declare.
 */
#include "props/flipDisable.h"

#include "platform/core/GameObject.h"

namespace rr {

void flipDisable::declare(Operations<flipDisable>& ops) { ops.add("ButtonOff", &flipDisable::ButtonOff); }

void flipDisable::onEnabled() {
  cancelInvoke("ButtonOff");
  invoke("ButtonOff", kShownSeconds);
}

void flipDisable::ButtonOff() { gameObject().setActive(false); }

}  // namespace rr
