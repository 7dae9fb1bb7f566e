#pragma once
// The 32 object layers. Physics contacts, ray casts and camera culling work on
// them; a few have fixed meanings the game relies on.

#include <array>
#include <string>
#include <string_view>

namespace rr {

namespace layer {
inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;  // mirror surfaces; reflections leave it out
inline constexpr int kUI = 5;
inline constexpr int kMotorcycle = 8;
inline constexpr int kRagdoll = 9;
inline constexpr int kCount = 32;
}  // namespace layer

// Name of a layer ("" for unnamed ones, or out of range).
std::string_view layerName(int layer);
// Layer of a name, or -1 when no layer has that name.
int layerFromName(std::string_view name);
// Bit mask of the named layers; unknown names add nothing.
unsigned layerMask(std::initializer_list<std::string_view> names);

}  // namespace rr
