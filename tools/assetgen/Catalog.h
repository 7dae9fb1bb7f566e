/*
 * Pairs each output name with a parameterless function that produces its samples or pixels.
 * Building a list stores only names and function pointers, so nothing is rendered until a caller
 * invokes make(). Sounds and images sit in separate tables of the same shape, and template
 * arguments turn indexed generators into plain functions that fit it.
 */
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
  // Separate from Sound::loops, which the generator sets itself, as Song::mixdown() does for the
  // music tracks. Nothing here ties the two together, so change both.
  bool loops;          // played looped by the game
  Sound (*make)();
};

struct TextureAsset {
  std::string name;  // file name without ".png"
  Image (*make)();
};

inline const std::vector<SoundAsset>& soundAssets() {
  // Built on the first call and shared by later ones, so the returned reference stays valid until
  // static destruction.
  static const std::vector<SoundAsset> list = {
      {"music", "menu", true, menuTrack},
      {"music", "island", true, islandTrack},
      {"music", "city", true, cityTrack},
      {"music", "desert", true, desertTrack},
      {"music", "snow", true, snowTrack},
      {"sounds", "click", false, clickSound},
      {"sounds", "finish", false, finishSound},
      {"sounds", "checkpoint", false, checkpointSound},
      {"sounds", "coin", false, coinSound},
      {"sounds", "motor", true, motorSound},
      {"sounds", "crash_bones", false, crashBonesSound},
      {"sounds", "crash_hit", false, crashHitSound},
      {"sounds", "crowd", false, crowdSound},
      {"sounds", "jump", false, jumpSound},
      {"sounds", "splash", false, splashSound},
      {"sounds", "tree", false, treeSound},
      {"sounds", "drop", false, dropSound},
      {"sounds", "explosion", false, explosionSound},
      {"sounds", "boat", true, boatSound},
  };
  return list;
}

// make takes no arguments, so the index is baked in at compile time, giving each rider its own
// function. riderAt<3> uses look 3 and 1003 as its second argument; Index must exist in
// riderLooks().
template <int Index>
Image riderAt() {
  return riderTexture(riderLooks()[Index], 1000u + Index);
}

inline const std::vector<TextureAsset>& textureAssets() {
  // The first stageFaceOf argument follows the order island, city, desert, snow (0 to 3); the
  // second is true for the open names and false for the lock names.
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
      {"stage_open_island", stageFaceOf<0, true>},
      {"stage_open_city", stageFaceOf<1, true>},
      {"stage_open_desert", stageFaceOf<2, true>},
      {"stage_open_snow", stageFaceOf<3, true>},
      {"stage_lock_island", stageFaceOf<0, false>},
      {"stage_lock_city", stageFaceOf<1, false>},
      {"stage_lock_desert", stageFaceOf<2, false>},
      {"stage_lock_snow", stageFaceOf<3, false>},
      {"promo_harbour", promoHarbourTexture},
      {"promo_canyon", promoCanyonTexture},
  };
  return list;
}

}  // namespace rr::assetgen
