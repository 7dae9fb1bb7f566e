#pragma once
// What a button press or a slider change calls: named operations on scene
// objects (the bindings scene content makes) and, for code, plain callbacks.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Operations.h"

namespace rr {

class Log;

struct UiBinding {
  Ref<GameObject> target;
  std::string operation;
  Argument argument;  // ignored by events that pass their own value (a slider's)
};

class UiEvent {
 public:
  void bind(GameObject& target, std::string operation, Argument argument = {}) {
    bindings_.push_back({Ref<GameObject>(target), std::move(operation), std::move(argument)});
  }
  void addListener(std::function<void(const Argument&)> fn) { listeners_.push_back(std::move(fn)); }
  void clear() {
    bindings_.clear();
    listeners_.clear();
  }
  const std::vector<UiBinding>& bindings() const { return bindings_; }
  bool empty() const { return bindings_.empty() && listeners_.empty(); }

  // Calls every binding in order (with `value` in place of their own argument
  // when given), then the listeners. A destroyed target or an unknown
  // operation logs an error naming `source` and the call is skipped.
  void invoke(Log& log, const std::string& source, std::optional<Argument> value = {}) const;

 private:
  std::vector<UiBinding> bindings_;
  std::vector<std::function<void(const Argument&)>> listeners_;
};

}  // namespace rr
