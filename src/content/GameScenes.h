#pragma once
// The game's build list: 0 "Splash", 1 "Menu", 2 "LevelModes", 3 "Marine",
// 4 "City", 5 "Desert", 6 "Snow", 7 "Garage", 8 "HumanGarage".

#include <array>
#include <string_view>

namespace rr {

class SceneManager;
class World;

inline constexpr std::array<std::string_view, 9> kBuildList = {
    "Splash", "Menu", "LevelModes", "Marine", "City", "Desert", "Snow", "Garage", "HumanGarage"};

// Registers every scene of the game, in build-list order.
void registerGameScenes(SceneManager& scenes);

// The objects every scene carries so that any scene can start first (later
// copies remove themselves): the session state, the music service and the
// advert manager.
void addSessionObjects(World& world);
// The music and sound service "MyMusicMannager" with its two sources and clips.
void addMusicService(World& world);

}  // namespace rr
