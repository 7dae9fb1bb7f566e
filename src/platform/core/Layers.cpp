/*
 * Looks up layers by index or name in one fixed table, and builds bit masks from names through
 * that same look-up.
 */
#include "platform/core/Layers.h"

namespace rr {
namespace {
constexpr std::array<std::string_view, layer::kCount> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Motorcycle",
    "Ragdoll"};
}

std::string_view layerName(int l) {
  if (l < 0 || l >= layer::kCount) return {};
  return kNames[static_cast<size_t>(l)];
}

int layerFromName(std::string_view name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match layer 3.
  if (name.empty()) return -1;
  for (int i = 0; i < layer::kCount; ++i)
    if (kNames[static_cast<size_t>(i)] == name) return i;
  return -1;
}

unsigned layerMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (auto n : names) {
    const int l = layerFromName(n);
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

}  // namespace rr
