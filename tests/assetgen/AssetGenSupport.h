#pragma once
// Shared helpers for the generator tests. The checks read the files the build
// wrote (the optimised generator runs at build time), so they test what ships.

#include <stb_image.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../../tools/assetgen/Catalog.h"

namespace rr::assetgen::testing {

inline std::string generatedPath(const std::string& folder, const std::string& file) {
  return std::string(RR_GENERATED_ASSETS_DIR) + "/" + folder + "/" + file;
}

inline std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline const SoundAsset* findSound(const std::string& name) {
  for (const SoundAsset& a : soundAssets())
    if (a.name == name) return &a;
  return nullptr;
}

// The generated WAV as written by our encoder (44-byte header; the header
// itself is checked by its own test). Empty if the file is missing.
inline const Sound& generatedSound(const std::string& name) {
  static std::map<std::string, Sound> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  Sound s;
  if (const SoundAsset* a = findSound(name)) {
    const std::vector<uint8_t> b = readFile(generatedPath(a->folder, name + ".wav"));
    if (b.size() >= 44) {
      s.rate = static_cast<int>(b[24] | (b[25] << 8) | (b[26] << 16) | (static_cast<uint32_t>(b[27]) << 24));
      s.loops = a->loops;
      for (size_t i = 44; i + 1 < b.size(); i += 2)
        s.samples.push_back(static_cast<int16_t>(b[i] | (b[i + 1] << 8)) / 32767.f);
    }
  }
  return cache.emplace(name, std::move(s)).first->second;
}

inline const Image& generatedTexture(const std::string& name) {
  static std::map<std::string, Image> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  Image img;
  const std::vector<uint8_t> b = readFile(generatedPath("textures", name + ".png"));
  int w = 0, h = 0, channels = 0;
  if (stbi_uc* px = b.empty() ? nullptr
                              : stbi_load_from_memory(b.data(), static_cast<int>(b.size()), &w, &h, &channels, 4)) {
    img.width = w;
    img.height = h;
    img.rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
  }
  return cache.emplace(name, std::move(img)).first->second;
}

inline double rms(const std::vector<float>& s, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count && i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(std::max<size_t>(1, count)));
}

// Normalised autocorrelation at `lag`, wrapping round (used on loops).
inline double circularCorrelation(const std::vector<float>& s, size_t lag) {
  double num = 0, den = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    num += static_cast<double>(s[i]) * s[(i + lag) % s.size()];
    den += static_cast<double>(s[i]) * s[i];
  }
  return den > 0 ? num / den : 0.0;
}

// Power of one frequency over a span (Goertzel).
inline double tonePower(const std::vector<float>& s, int rate, double hz, size_t from, size_t count) {
  const double w = 2.0 * std::cos(2.0 * kPi * hz / rate);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < from + count && i < s.size(); ++i) {
    const double s0 = s[i] + w * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return (s1 * s1 + s2 * s2 - w * s1 * s2) / static_cast<double>(count * count);
}

}  // namespace rr::assetgen::testing
