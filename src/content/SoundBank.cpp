#include "content/SoundBank.h"

#include <map>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/os/Settings.h"

namespace rr {

std::shared_ptr<AudioClip> generatedClip(std::string_view folder, std::string_view name, Log& log) {
  // Misses are remembered too, so a missing file is reported once, not per scene.
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
  const std::string key = std::string(folder) + "/" + std::string(name);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const auto path = generatedAssetsFolder() / folder / (std::string(name) + ".wav");
  auto clip = AudioClip::loadWav(path.string(), log);
  cache.emplace(key, clip);
  return clip;
}

}  // namespace rr
