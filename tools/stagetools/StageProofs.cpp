/*
 * Lists the stages of each environment whose file loads, numbered from 0 in file order, and maps
 * such a reference to its proof's path under the assets folder.
 */
#include "stagetools/StageProofs.h"

#include <cstdio>

#include "content/stages/StageFile.h"
#include "platform/os/Settings.h"

namespace rr {

const std::vector<std::string>& environmentNames() {
  static const std::vector<std::string> names{"Marine", "City", "Desert", "Snow"};
  return names;
}

std::vector<StageRef> allStages(std::string* error) {
  std::vector<StageRef> out;
  for (const std::string& env : environmentNames()) {
    const stages::LoadResult loaded = stages::loadStageFile(stages::stageFilePath(env));
    if (!loaded.file) {
      // Appends on a new line, so text already in `error` survives.
      if (error) *error += (error->empty() ? "" : "\n") + loaded.error;
      continue;
    }
    for (size_t i = 0; i < loaded.file->stages.size(); ++i)
      out.push_back({env, static_cast<int>(i)});
  }
  return out;
}

std::filesystem::path proofPath(const StageRef& stage) {
  char name[64];
  // Pads to two digits: stage 3 of City gives City-03.json.
  std::snprintf(name, sizeof name, "%s-%02d.json", stage.environment.c_str(), stage.stage);
  return assetsFolder() / "stages" / "proofs" / name;
}

}  // namespace rr
