/*
 * Turns a name given by a player or script into a build-list scene name, trying an exact match
 * first, then one that ignores case, then the environments' shown names. The help text is built
 * from the same two tables, so a scene added to them is both accepted and listed.
 */
#include "app/SceneNames.h"

#include <cctype>

#include "content/GameScenes.h"
#include "session/PrefKeys.h"

namespace rr {
namespace {

// The casts are needed: std::tolower is undefined for a negative char.
bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::optional<std::string> resolveSceneName(std::string_view name) {
  for (std::string_view scene : kBuildList)
    if (scene == name) return std::string(scene);
  for (std::string_view scene : kBuildList)
    if (sameLetters(scene, name)) return std::string(scene);
  for (int e = 0; e < keys::kEnvironmentCount; ++e)
    if (sameLetters(keys::environmentLockName(e), name))
      return std::string(keys::environmentScene(e));
  return std::nullopt;
}

std::string knownSceneNames() {
  std::string out;
  for (std::string_view scene : kBuildList) out += (out.empty() ? "" : ", ") + std::string(scene);
  out += " (or an environment: ";
  for (int e = 0; e < keys::kEnvironmentCount; ++e)
    out += (e ? ", " : "") + std::string(keys::environmentLockName(e));
  return out + ")";
}

}  // namespace rr
