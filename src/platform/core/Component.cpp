/*
 * Connects components to the engine that runs them. A component finds its world and engine through
 * its owner, and a behaviour hands delayed calls and routines to the engine's scheduler with
 * itself as the key. Named operations are looked up in the table of the behaviour's class, both
 * for direct calls and before a delayed one is queued. Nearly everything here therefore needs an
 * owner to be set first.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <typeindex>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace rr {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
Engine& Component::engine() const { return owner_->world().engine(); }

// Works out the name once per dynamic type and keeps it in a static map. Map nodes do not move, so
// the returned view stays valid as more types are added.
std::string_view Component::typeName() const {
  static std::map<std::type_index, std::string> names;
  const std::type_index key(typeid(*this));
  auto it = names.find(key);
  if (it == names.end()) {
    int status = 0;
    char* raw = abi::__cxa_demangle(key.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && raw ? raw : key.name();
    std::free(raw);
    const size_t colon = full.rfind("::");
    // Keeps what follows the last "::", so "rr::Door" becomes "Door".
    if (colon != std::string::npos) full = full.substr(colon + 2);
    it = names.emplace(key, std::move(full)).first;
  }
  return it->second;
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Without an owner, only the flag is stored, as there is no world to tell yet.
  if (owner_ && !isDestroyed()) owner_->world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy();
}

const OperationTable& Behaviour::operations() const {
  static const OperationTable empty;
  return empty;
}

// The name is looked up first, so an unknown operation is reported as such even when the argument
// is bad too. The operation runs before this returns.
CallResult Behaviour::call(std::string_view name, const Argument& arg) {
  const OperationTable::Entry* op = operations().find(name);
  if (!op) return CallResult::kUnknownOperation;
  auto converted = convertArgument(arg, op->kind);
  if (!converted) return CallResult::kBadArgument;
  op->invoke(*this, *converted);
  return CallResult::kCalled;
}

void Behaviour::invoke(std::string_view name, float delaySeconds) {
  const OperationTable::Entry* op = operations().find(name);
  // Nothing can supply an argument when the delay ends, so operations that take one are refused
  // now with a logged error.
  if (!op || op->kind != ArgKind::kNone) {
    log().error("Trying to Invoke method: " + std::string(typeName()) + "." + std::string(name) +
                " couldn't be called.");
    return;
  }
  engine().scheduler().invoke(*this, std::string(name), delaySeconds);
}

bool Behaviour::isInvoking(std::string_view name) const {
  return engine().scheduler().isInvoking(*this, name);
}
bool Behaviour::isInvoking() const { return engine().scheduler().isInvoking(*this); }
void Behaviour::cancelInvoke(std::string_view name) {
  engine().scheduler().cancelInvoke(*this, name);
}
void Behaviour::cancelInvoke() { engine().scheduler().cancelInvoke(*this); }

RoutineId Behaviour::startRoutine(Routine routine) {
  // Only the object's activity counts here: a disabled behaviour on an active object can still
  // start routines. A refused start returns 0.
  if (!isAlive() || !gameObject().activeInHierarchy()) {
    log().error("Coroutine couldn't be started because the game object '" + gameObject().name() +
                "' is inactive!");
    return 0;
  }
  return engine().scheduler().start(*this, std::move(routine));
}
void Behaviour::stopRoutine(RoutineId id) { engine().scheduler().stop(id); }
void Behaviour::stopAllRoutines() { engine().scheduler().stopAll(*this); }

Log& Behaviour::log() const { return engine().log(); }
Preferences& Behaviour::prefs() const { return engine().prefs(); }
const Time& Behaviour::time() const { return engine().time(); }
SceneManager& Behaviour::scenes() const { return engine().scenes(); }
OsServices& Behaviour::os() const { return engine().os(); }

}  // namespace rr
