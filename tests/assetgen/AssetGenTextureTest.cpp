#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "AssetGenSupport.h"

namespace rr::assetgen {
namespace {

using testing::generatedTexture;

double channelStep(const Image& img, int x0, int y0, int x1, int y1) {
  const auto a = img.at(x0, y0), b = img.at(x1, y1);
  double d = 0;
  for (int c = 0; c < 3; ++c) d += std::abs(static_cast<double>(a[c]) - b[c]);
  return d;
}

// Mean colour step across the wrap (last column to first, last row to first)
// against the mean step between neighbours inside the picture.
// A tiling seam is just one more line of neighbours, so it must not step more
// than the roughest line inside does (a checker's own tile edges included).
struct Seams {
  double wrapX = 0, worstX = 0, meanX = 0, wrapY = 0, worstY = 0;
};
Seams seams(const Image& img) {
  Seams s;
  const int n = img.width;
  for (int x = 0; x < n; ++x) {
    double line = 0;
    for (int y = 0; y < n; ++y) line += channelStep(img, x, y, (x + 1) % n, y);
    line /= n;
    if (x == n - 1) {
      s.wrapX = line;
    } else {
      s.worstX = std::max(s.worstX, line);
      s.meanX += line / (n - 1);
    }
  }
  for (int y = 0; y < n; ++y) {
    double line = 0;
    for (int x = 0; x < n; ++x) line += channelStep(img, x, y, x, (y + 1) % n);
    line /= n;
    if (y == n - 1)
      s.wrapY = line;
    else
      s.worstY = std::max(s.worstY, line);
  }
  return s;
}

// The most common colour, counted in coarse bins, over a band of rows.
std::array<int, 3> dominantColour(const Image& img, int rowFrom, int rowTo) {
  std::map<std::array<int, 3>, int> bins;
  for (int y = rowFrom; y < rowTo; ++y)
    for (int x = 0; x < img.width; ++x) {
      const auto p = img.at(x, y);
      ++bins[{p[0] / 32, p[1] / 32, p[2] / 32}];
    }
  std::array<int, 3> best{};
  int count = 0;
  for (const auto& [bin, n] : bins)
    if (n > count) {
      count = n;
      best = bin;
    }
  return {best[0] * 32 + 16, best[1] * 32 + 16, best[2] * 32 + 16};
}

class AssetGenTexture : public ::testing::TestWithParam<TextureAsset> {};

TEST_P(AssetGenTexture, BuiltFileIs256SquareRgbaAndMatchesAFreshRun) {
  const Image& img = generatedTexture(GetParam().name);
  ASSERT_EQ(img.width, 256) << "run the build: the generator writes " << GetParam().name;
  EXPECT_EQ(img.height, 256);
  const Image again = GetParam().make();
  ASSERT_EQ(again.rgba.size(), img.rgba.size());
  int worst = 0;
  for (size_t i = 0; i < img.rgba.size(); ++i) worst = std::max(worst, std::abs(again.rgba[i] - img.rgba[i]));
  EXPECT_LE(worst, 1);
}

INSTANTIATE_TEST_SUITE_P(All, AssetGenTexture, ::testing::ValuesIn(textureAssets()),
                         [](const ::testing::TestParamInfo<TextureAsset>& param) { return param.param.name; });

TEST(AssetGenTextures, GroundSurfacesTileInBothDirections) {
  for (const char* name : {"checker", "sand", "snow", "asphalt", "grass", "water_ripple"}) {
    SCOPED_TRACE(name);
    const Image& img = generatedTexture(name);
    const Seams s = seams(img);
    EXPECT_GT(s.meanX, 0.5);  // not a flat colour
    EXPECT_LE(s.wrapX, 1.1 * s.worstX + 0.5);
    EXPECT_LE(s.wrapY, 1.1 * s.worstY + 0.5);
    for (size_t i = 3; i < img.rgba.size(); i += 4) ASSERT_EQ(img.rgba[i], 255);
  }
}

// Rider suits wrap round limbs, so they must join across the width; each look
// must be told apart at a glance; the helmet band carries the helmet colour.
TEST(AssetGenTextures, RiderLooksWrapAndAreDistinct) {
  const auto& looks = riderLooks();
  ASSERT_GE(looks.size(), 6u);
  std::vector<std::array<int, 3>> suits;
  for (size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE("rider" + std::to_string(i));
    const Image& img = generatedTexture("rider" + std::to_string(i));
    ASSERT_EQ(img.width, 256);
    const Seams s = seams(img);
    EXPECT_LE(s.wrapX, 1.1 * s.worstX + 0.5);
    suits.push_back(dominantColour(img, 64, 256));
    const auto helmet = dominantColour(img, 0, 64);
    const Rgba& want = looks[i].helmet;
    EXPECT_NEAR(helmet[0], want.r * 255, 32);
    EXPECT_NEAR(helmet[1], want.g * 255, 32);
    EXPECT_NEAR(helmet[2], want.b * 255, 32);
    // The number panel in the middle holds both paper and ink.
    int dark = 0, light = 0;
    for (int y = 140; y < 182; ++y)
      for (int x = 90; x < 166; ++x) {
        const auto p = img.at(x, y);
        const int sum = p[0] + p[1] + p[2];
        dark += sum < 150;
        light += sum > 600;
      }
    EXPECT_GT(dark, 200);
    EXPECT_GT(light, 200);
  }
  for (size_t i = 0; i < suits.size(); ++i)
    for (size_t j = i + 1; j < suits.size(); ++j)
      EXPECT_NE(suits[i], suits[j]) << "rider" << i << " and rider" << j << " share a suit colour";
}

TEST(AssetGenTextures, BlockDigitsAreAllDifferent) {
  std::set<std::vector<bool>> glyphs;
  for (int d = 0; d < 10; ++d) {
    std::vector<bool> cells;
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col) cells.push_back(digitCell(d, col, row));
    EXPECT_TRUE(glyphs.insert(cells).second) << d;
  }
}

TEST(AssetGenTextures, StageButtonsAreRoundedPanelsThatDiffer) {
  const Image& lock = generatedTexture("stage_lock");
  const Image& open = generatedTexture("stage_open");
  for (const Image* img : {&lock, &open}) {
    for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}}) EXPECT_EQ(img->at(x, y)[3], 0);
    EXPECT_EQ(img->at(128, 128)[3], 255);
    EXPECT_EQ(img->at(128, 12)[3], 255);  // the panel reaches near the edge
  }
  EXPECT_NE(dominantColour(lock, 0, 256), dominantColour(open, 0, 256));
}

// The selection screen's stage faces: rounded panels, each environment in
// colours of its own, and every lock face darker than its open face.
TEST(AssetGenTextures, StageFacesDifferByEnvironmentAndLocksAreDarker) {
  auto brightness = [](const Image& img) {
    double sum = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const auto p = img.at(x, y);
        sum += (p[0] + p[1] + p[2]) * (p[3] / 255.0);
      }
    return sum;
  };
  std::set<std::array<int, 3>> skies;
  for (const char* env : {"island", "city", "desert", "snow"}) {
    const Image& open = generatedTexture(std::string("stage_open_") + env);
    const Image& lock = generatedTexture(std::string("stage_lock_") + env);
    for (const Image* img : {&open, &lock}) {
      for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}}) EXPECT_EQ(img->at(x, y)[3], 0) << env;
      EXPECT_EQ(img->at(128, 128)[3], 255) << env;
    }
    EXPECT_LT(brightness(lock), 0.8 * brightness(open)) << env;
    skies.insert(dominantColour(open, 20, 100));
  }
  EXPECT_EQ(skies.size(), 4u) << "each environment has a sky of its own";
  EXPECT_NE(dominantColour(generatedTexture("promo_harbour"), 0, 256),
            dominantColour(generatedTexture("promo_canyon"), 0, 256));
}

// The build's OUTPUT list must name every file the generator writes, or a
// new asset would never be rebuilt (or cleaned).
TEST(AssetGenCatalog, BuildListsEveryGeneratedFile) {
  std::ifstream in(std::string(RR_SOURCE_DIR) + "/tools/CMakeLists.txt");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  auto listed = [&](const std::string& variable) {
    const std::string all = text.str();
    const size_t at = all.find("set(" + variable);
    std::set<std::string> names;
    if (at == std::string::npos) return names;
    std::stringstream words(all.substr(at + 4 + variable.size(), all.find(')', at) - at - 4 - variable.size()));
    for (std::string w; words >> w;) names.insert(w);
    return names;
  };
  std::set<std::string> sounds, music, textures;
  for (const SoundAsset& a : soundAssets()) (a.folder == "music" ? music : sounds).insert(a.name);
  for (const TextureAsset& a : textureAssets()) textures.insert(a.name);
  EXPECT_EQ(listed("RR_GENERATED_SOUNDS"), sounds);
  EXPECT_EQ(listed("RR_GENERATED_MUSIC"), music);
  EXPECT_EQ(listed("RR_GENERATED_TEXTURES"), textures);
}

}  // namespace
}  // namespace rr::assetgen
