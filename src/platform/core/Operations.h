#pragma once
// Named public operations. Buttons, sliders, animation events, delayed calls
// and the headless driver reach a behaviour's operations by their name, with
// no argument or one int, float, bool or string.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rr {

class Behaviour;
class Routine;

using Argument = std::variant<std::monostate, int, float, bool, std::string>;

enum class ArgKind { kNone, kInt, kFloat, kBool, kString };

const char* toString(ArgKind kind);

enum class CallResult { kCalled, kUnknownOperation, kBadArgument };

// Converts an argument to the kind an operation takes: ints widen to floats,
// strings parse ("12", "0.5", "true"/"false"/"1"/"0"). Empty when it cannot.
std::optional<Argument> convertArgument(const Argument& arg, ArgKind to);

class OperationTable {
 public:
  using Invoker = std::function<void(Behaviour&, const Argument&)>;
  struct Entry {
    ArgKind kind;
    Invoker invoke;
  };

  void add(std::string name, ArgKind kind, Invoker invoke);
  const Entry* find(std::string_view name) const;
  const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

// Typed registration for a behaviour class T; used from T::declare.
template <class T>
class Operations {
 public:
  explicit Operations(OperationTable& table) : table_(table) {}

  Operations& add(std::string name, void (T::*fn)()) {
    table_.add(std::move(name), ArgKind::kNone,
               [fn](Behaviour& b, const Argument&) { (static_cast<T&>(b).*fn)(); });
    return *this;
  }
  Operations& add(std::string name, void (T::*fn)(int)) {
    table_.add(std::move(name), ArgKind::kInt, [fn](Behaviour& b, const Argument& a) {
      (static_cast<T&>(b).*fn)(std::get<int>(a));
    });
    return *this;
  }
  Operations& add(std::string name, void (T::*fn)(float)) {
    table_.add(std::move(name), ArgKind::kFloat, [fn](Behaviour& b, const Argument& a) {
      (static_cast<T&>(b).*fn)(std::get<float>(a));
    });
    return *this;
  }
  Operations& add(std::string name, void (T::*fn)(bool)) {
    table_.add(std::move(name), ArgKind::kBool, [fn](Behaviour& b, const Argument& a) {
      (static_cast<T&>(b).*fn)(std::get<bool>(a));
    });
    return *this;
  }
  Operations& add(std::string name, void (T::*fn)(std::string)) {
    table_.add(std::move(name), ArgKind::kString, [fn](Behaviour& b, const Argument& a) {
      (static_cast<T&>(b).*fn)(std::get<std::string>(a));
    });
    return *this;
  }
  // An operation that is a waiting routine: calling it by name starts the
  // routine on the behaviour, as an animation event would.
  Operations& add(std::string name, Routine (T::*fn)());

 private:
  OperationTable& table_;
};

}  // namespace rr
