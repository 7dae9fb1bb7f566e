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

  // Sets between beginGroup() and the matching commitGroup() reach the disk
  // together or not at all (a purchase and its unlock). Groups nest; reads
  // see each set at once. Use PrefsGroup rather than calling these directly.
  virtual void beginGroup() {}
  virtual void commitGroup() {}
};

// Groups the sets made during its lifetime into one commit.
class PrefsGroup {
 public:
  explicit PrefsGroup(Preferences& prefs) : prefs_(prefs) { prefs_.beginGroup(); }
  ~PrefsGroup() { prefs_.commitGroup(); }
  PrefsGroup(const PrefsGroup&) = delete;
  PrefsGroup& operator=(const PrefsGroup&) = delete;

 private:
  Preferences& prefs_;
};

}  // namespace rr
