#pragma once
// Preferences held only in memory: the store tests use, and the cache the
// database-backed store serves every read from.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/prefs/Preferences.h"

namespace rr {

// One stored value: the kind (kInt or kFloat) decides which member is meaningful.
struct PrefValue {
  PrefKind kind = PrefKind::kInt;
  int intValue = 0;
  float floatValue = 0.0f;

  static PrefValue ofInt(int value) { return {PrefKind::kInt, value, 0.0f}; }
  static PrefValue ofFloat(float value) { return {PrefKind::kFloat, 0, value}; }
};

class MemoryPreferences final : public Preferences {
 public:
  int getInt(std::string_view key) const override {
    const PrefValue* value = find(key);
    return value && value->kind == PrefKind::kInt ? value->intValue : 0;
  }
  float getFloat(std::string_view key) const override {
    const PrefValue* value = find(key);
    return value && value->kind == PrefKind::kFloat ? value->floatValue : 0.0f;
  }
  void setInt(std::string_view key, int value) override { set(key, PrefValue::ofInt(value)); }
  void setFloat(std::string_view key, float value) override { set(key, PrefValue::ofFloat(value)); }
  PrefKind kindOf(std::string_view key) const override {
    const PrefValue* value = find(key);
    return value ? value->kind : PrefKind::kNone;
  }

  // The key's value, or null when it was never set. The pointer stays valid
  // as long as the store (keys are never removed; later sets update it).
  const PrefValue* find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  // Nothing to commit in memory; the keys a group held are kept for tests,
  // which check what the game saves together.
  void beginGroup() override { ++groupDepth_; }
  void commitGroup() override {
    if (groupDepth_ > 0 && --groupDepth_ == 0) lastGroup_ = std::exchange(openGroup_, {});
  }
  // The keys set in the last group that ended, in the order set.
  const std::vector<std::string>& lastGroup() const { return lastGroup_; }

  // `value.kind` is kInt or kFloat.
  void set(std::string_view key, PrefValue value) {
    if (groupDepth_ > 0) openGroup_.emplace_back(key);
    const auto it = values_.find(key);
    if (it != values_.end()) {
      it->second = value;
    } else {
      values_.emplace(std::string(key), value);
    }
  }
  size_t size() const { return values_.size(); }

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>> values_;
  int groupDepth_ = 0;
  std::vector<std::string> openGroup_, lastGroup_;
};

}  // namespace rr
