#pragma once
// The scene names a player or a script may give: any scene of the build list
// ("Splash", "Menu", "LevelModes", "Marine", "City", "Desert", "Snow",
// "Garage", "HumanGarage"), in any letter case, or an environment by the name
// the game shows ("Island", "City", "Desert", "Snow") for its level scene.

#include <optional>
#include <string>
#include <string_view>

namespace rr {

// The build-list name meant, or nothing.
std::optional<std::string> resolveSceneName(std::string_view name);
// "Splash, Menu, …" and the environment names, for error messages.
std::string knownSceneNames();

}  // namespace rr
