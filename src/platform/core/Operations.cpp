/*
 * Keeps operations by name with the kind of argument each takes, and converts a caller's argument
 * to that kind. The typed invokers read the argument with std::get, which throws on another kind,
 * so an argument has to be converted to the entry's kind before the entry is invoked. A conversion
 * that does not fit gives an empty result rather than a default value.
 */
#include "platform/core/Operations.h"

#include <charconv>
#include <cstdlib>

namespace rr {

const char* toString(ArgKind kind) {
  switch (kind) {
    case ArgKind::kNone: return "none";
    case ArgKind::kInt: return "int";
    case ArgKind::kFloat: return "float";
    case ArgKind::kBool: return "bool";
    case ArgKind::kString: return "string";
  }
  return "?";
}

namespace {

std::optional<int> parseInt(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole string must be used, so "12abc" and "1.5" fail; an empty string or a number beyond
  // int is reported through ec.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<float> parseFloat(const std::string& s) {
  // strtof would consume nothing here and still end where the string ends, so an empty string
  // would pass as 0.
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Argument> convertArgument(const Argument& arg, ArgKind to) {
  switch (to) {
    case ArgKind::kNone:
      if (std::holds_alternative<std::monostate>(arg)) return arg;
      return std::nullopt;
    case ArgKind::kInt:
      // Floats are not narrowed: 2.0f offered to an int operation gives an empty result.
      if (std::holds_alternative<int>(arg)) return arg;
      if (auto* s = std::get_if<std::string>(&arg)) {
        if (auto v = parseInt(*s)) return Argument{*v};
      }
      return std::nullopt;
    case ArgKind::kFloat:
      if (auto* f = std::get_if<float>(&arg)) return Argument{*f};
      if (auto* i = std::get_if<int>(&arg)) return Argument{static_cast<float>(*i)};
      if (auto* s = std::get_if<std::string>(&arg)) {
        if (auto v = parseFloat(*s)) return Argument{*v};
      }
      return std::nullopt;
    case ArgKind::kBool:
      if (std::holds_alternative<bool>(arg)) return arg;
      if (auto* s = std::get_if<std::string>(&arg)) {
        if (*s == "true" || *s == "1") return Argument{true};
        if (*s == "false" || *s == "0") return Argument{false};
      }
      return std::nullopt;
    case ArgKind::kString:
      if (std::holds_alternative<std::string>(arg)) return arg;
      return std::nullopt;
  }
  return std::nullopt;
}

void OperationTable::add(std::string name, ArgKind kind, Invoker invoke) {
  // Adding a name again replaces the earlier entry, kind included.
  entries_.insert_or_assign(std::move(name), Entry{kind, std::move(invoke)});
}

const OperationTable::Entry* OperationTable::find(std::string_view name) const {
  auto it = entries_.find(name);
  // Map nodes stay in place, so this pointer survives the adding of other names.
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace rr
