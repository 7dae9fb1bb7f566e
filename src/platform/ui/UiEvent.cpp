/*
 * Runs an event's bindings and then its listeners, logging a binding that cannot be carried out
 * and moving on to the next.
 */
#include "platform/ui/UiEvent.h"

#include "platform/log/Log.h"

namespace rr {

void UiEvent::invoke(Log& log, const std::string& source, std::optional<Argument> value) const {
  // Copies: a call may rebind the event it came from.
  const auto bindings = bindings_;
  const auto listeners = listeners_;
  for (const UiBinding& b : bindings) {
    GameObject* target = b.target.get();
    Behaviour* behaviour = target ? target->findOperation(b.operation) : nullptr;
    if (!behaviour) {
      log.error("UI " + source + ": no operation " + b.operation +
                (target ? " on " + target->path() : std::string(" (target gone)")));
      continue;
    }
    // A value passed by the event wins over the binding's stored argument.
    const Argument& arg = value ? *value : b.argument;
    if (behaviour->call(b.operation, arg) == CallResult::kBadArgument)
      log.error("UI " + source + ": bad argument for " + b.operation + " on " + target->path());
  }
  // Listeners never see a binding's argument; without an event value they get this default one.
  const Argument none;
  for (const auto& fn : listeners) fn(value ? *value : none);
}

}  // namespace rr
