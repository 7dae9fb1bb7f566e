#pragma once
// The game's generated sounds and music, loaded once per run and shared by
// every scene that uses them ("sounds/click", "music/desert", …).

#include <memory>
#include <string_view>

namespace rr {

class AudioClip;
class Log;

// The clip <generated assets>/<folder>/<name>.wav, or nullptr (with one error
// line naming the file, the first time) when it cannot be read.
std::shared_ptr<AudioClip> generatedClip(std::string_view folder, std::string_view name, Log& log);
inline std::shared_ptr<AudioClip> soundClip(std::string_view name, Log& log) {
  return generatedClip("sounds", name, log);
}
inline std::shared_ptr<AudioClip> musicClip(std::string_view name, Log& log) {
  return generatedClip("music", name, log);
}

}  // namespace rr
