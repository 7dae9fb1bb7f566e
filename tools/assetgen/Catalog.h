#pragma once
// Everything the generator writes, by folder and name. The tool and the tests
// both walk this list.

#include <string>
#include <vector>

#include "Music.h"
#include "Sfx.h"
#include "Textures.h"

namespace rr::assetgen {

struct SoundAsset {
  std::string folder;  // "sounds" or "music"
  std::string name;    // file name without ".wav"
  Sound (*make)();
};

struct TextureAsset {
  std::string name;  // file name without ".png"
  Image (*make)();
};

inline const std::vector<SoundAsset>& soundAssets() {
  static const std::vector<SoundAsset> list = {
      {"music", "menu", menuTrack},
      {"music", "island", islandTrack},
      {"music", "city", cityTrack},
      {"music", "desert", desertTrack},
      {"music", "snow", snowTrack},
      {"sounds", "click", clickSound},
      {"sounds", "finish", finishSound},
      {"sounds", "checkpoint", checkpointSound},
      {"sounds", "coin", coinSound},
      {"sounds", "motor", motorSound},
      {"sounds", "crash_bones", crashBonesSound},
      {"sounds", "crash_hit", crashHitSound},
      {"sounds", "crowd", crowdSound},
      {"sounds", "jump", jumpSound},
      {"sounds", "splash", splashSound},
      {"sounds", "tree", treeSound},
      {"sounds", "drop", dropSound},
      {"sounds", "explosion", explosionSound},
      {"sounds", "boat", boatSound},
  };
  return list;
}

template <int Index>
Image riderAt() {
  return riderTexture(riderLooks()[Index], 1000u + Index);
}

inline const std::vector<TextureAsset>& textureAssets() {
  static const std::vector<TextureAsset> list = {
      {"rider0", riderAt<0>},
      {"rider1", riderAt<1>},
      {"rider2", riderAt<2>},
      {"rider3", riderAt<3>},
      {"rider4", riderAt<4>},
      {"rider5", riderAt<5>},
      {"rider6", riderAt<6>},
      {"rider7", riderAt<7>},
      {"checker", checkerTexture},
      {"sand", sandTexture},
      {"snow", snowTexture},
      {"asphalt", asphaltTexture},
      {"grass", grassTexture},
      {"water_ripple", waterRippleTexture},
      {"stage_lock", stageLockTexture},
      {"stage_open", stageOpenTexture},
  };
  return list;
}

}  // namespace rr::assetgen
