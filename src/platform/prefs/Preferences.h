#pragma once
// The persistent key-value store of ints and floats in which all progress and
// settings live. Keys are case-sensitive; ints and floats share one namespace:
// a set of either kind replaces the key, and reading a key as the other kind
// (or a key never written) gives 0.

#include <string>
#include <string_view>

namespace rr {

enum class PrefKind { kNone, kInt, kFloat };

class Preferences {
 public:
  virtual ~Preferences() = default;
  virtual int getInt(std::string_view key) const = 0;
  virtual float getFloat(std::string_view key) const = 0;
  virtual void setInt(std::string_view key, int value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  // What the key holds: kNone for a key never written. (For tools such as the
  // headless driver; the game itself never asks.)
  virtual PrefKind kindOf(std::string_view key) const = 0;
};

}  // namespace rr
