#pragma once
// Pictures drawn by code: rider suits, tileable ground surfaces and the stage
// button faces. All 256x256 RGBA, rows top to bottom.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Dsp.h"

namespace rr::assetgen {

constexpr int kTextureSize = 256;

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

inline Rgba mix(const Rgba& x, const Rgba& y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Rgba scaled(const Rgba& c, double k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Rgba hex(uint32_t rgb) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, 1.0};
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::array<uint8_t, 4> at(int x, int y) const {
    const size_t i = 4 * (static_cast<size_t>(y) * width + x);
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

// Fills an image from a colour function of the pixel centre, averaged over
// `samples` x `samples` points per pixel for smooth edges.
inline Image paint(int samples, const std::function<Rgba(double, double)>& colour) {
  Image img{kTextureSize, kTextureSize, std::vector<uint8_t>(4u * kTextureSize * kTextureSize)};
  for (int y = 0; y < kTextureSize; ++y)
    for (int x = 0; x < kTextureSize; ++x) {
      Rgba sum{0, 0, 0, 0};
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          const Rgba c = colour(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples);
          // Premultiplied so transparent samples do not darken edges.
          sum.r += c.r * c.a;
          sum.g += c.g * c.a;
          sum.b += c.b * c.a;
          sum.a += c.a;
        }
      const double n = static_cast<double>(samples * samples);
      const double a = sum.a / n;
      const auto q = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
      const size_t i = 4 * (static_cast<size_t>(y) * kTextureSize + x);
      img.rgba[i] = q(a > 0 ? sum.r / sum.a : 0);
      img.rgba[i + 1] = q(a > 0 ? sum.g / sum.a : 0);
      img.rgba[i + 2] = q(a > 0 ? sum.b / sum.a : 0);
      img.rgba[i + 3] = q(a);
    }
  return img;
}

// Hash of integer lattice coordinates to [0, 1).
inline double hash2(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 0xffffff) / 16777216.0;
}

// Value noise that repeats every `period` lattice cells, smoothly interpolated.
inline double tileNoise(double x, double y, int period, uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  auto wrap = [&](int v) { return ((v % period) + period) % period; };
  auto v = [&](int ix, int iy) { return hash2(wrap(ix), wrap(iy), seed); };
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * sx;
  const double b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Fractal sum over octaves; tiles across the texture as long as `cells`
// (lattice cells across the texture at the lowest octave) divides evenly.
inline double fbm(double px, double py, int cells, int octaves, uint32_t seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    const int period = cells << o;
    const double scale = static_cast<double>(period) / kTextureSize;
    sum += amp * tileNoise(px * scale, py * scale, period, seed + 97u * o);
    norm += amp;
    amp *= 0.5;
  }
  return sum / norm;
}

inline double smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy).
inline double roundedBox(double x, double y, double cx, double cy, double hx, double hy, double r) {
  const double qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

// ---------------------------------------------------------------------------
// Block digits, 5 x 7 cells.

inline bool digitCell(int digit, int col, int row) {
  static constexpr uint8_t kRows[10][7] = {
      {0x1f, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1f}, {0x06, 0x0e, 0x06, 0x06, 0x06, 0x06, 0x0f},
      {0x1f, 0x01, 0x01, 0x1f, 0x10, 0x10, 0x1f}, {0x1f, 0x01, 0x01, 0x0f, 0x01, 0x01, 0x1f},
      {0x11, 0x11, 0x11, 0x1f, 0x01, 0x01, 0x01}, {0x1f, 0x10, 0x10, 0x1f, 0x01, 0x01, 0x1f},
      {0x1f, 0x10, 0x10, 0x1f, 0x11, 0x11, 0x1f}, {0x1f, 0x01, 0x02, 0x04, 0x04, 0x04, 0x04},
      {0x1f, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x1f}, {0x1f, 0x11, 0x11, 0x1f, 0x01, 0x01, 0x1f}};
  if (digit < 0 || digit > 9 || col < 0 || col > 4 || row < 0 || row > 6) return false;
  return (kRows[digit][row] >> (4 - col)) & 1;
}

// True when (x, y) falls on the number drawn centred at (cx, cy) with cells of `cell` pixels.
inline bool onNumber(int number, double x, double y, double cx, double cy, double cell) {
  const std::string digits = std::to_string(number);
  const double gap = cell;
  const double w = static_cast<double>(digits.size()) * 5 * cell + (static_cast<double>(digits.size()) - 1) * gap;
  const double left = cx - w / 2, top = cy - 3.5 * cell;
  if (y < top || y >= top + 7 * cell) return false;
  for (size_t k = 0; k < digits.size(); ++k) {
    const double dx = x - (left + static_cast<double>(k) * (5 * cell + gap));
    if (dx < 0 || dx >= 5 * cell) continue;
    return digitCell(digits[k] - '0', static_cast<int>(dx / cell), static_cast<int>((y - top) / cell));
  }
  return false;
}

// ---------------------------------------------------------------------------
// Rider suits. Layout (the same texture covers every part of the rider):
//   rows   0-63   helmet colour, a dark visor band across it
//   rows  64-255  the suit: base colour, its pattern, and a number panel in
//                 the middle of the torso area; a darker cuff at the bottom.
// Patterns repeat across the width so the wrap round a limb has no seam.

enum class SuitPattern { kChevrons, kBands, kSidePanels, kSash, kChecker, kTwinStripes, kPinstripes, kZigzag };

struct RiderLook {
  Rgba suit, accent, accent2, helmet;
  SuitPattern pattern;
  int number;
};

inline const std::vector<RiderLook>& riderLooks() {
  static const std::vector<RiderLook> looks = {
      {hex(0xc8201e), hex(0xf4f4f0), hex(0x1a1a1a), hex(0xf5c400), SuitPattern::kChevrons, 7},
      {hex(0x1f4fb8), hex(0xff8a1c), hex(0xf4f4f0), hex(0xf0f0f0), SuitPattern::kBands, 21},
      {hex(0x2f9e3a), hex(0x141414), hex(0xd8f04a), hex(0x1d5e26), SuitPattern::kSidePanels, 3},
      {hex(0x1b1b20), hex(0xe0208c), hex(0x7a7a86), hex(0xe0208c), SuitPattern::kSash, 46},
      {hex(0xf2c417), hex(0x111111), hex(0xf8f8f8), hex(0x202020), SuitPattern::kChecker, 12},
      {hex(0xeeeeea), hex(0xd0202a), hex(0x1f3f9f), hex(0xd0202a), SuitPattern::kTwinStripes, 99},
      {hex(0xf07818), hex(0x14245a), hex(0xf8f8f8), hex(0x14245a), SuitPattern::kPinstripes, 5},
      {hex(0x6a2ca0), hex(0x22d0c0), hex(0xf0f0f0), hex(0xb8bcc4), SuitPattern::kZigzag, 88},
  };
  return looks;
}

inline Image riderTexture(const RiderLook& look, uint32_t seed) {
  const double S = kTextureSize;
  return paint(3, [&](double x, double y) -> Rgba {
    // Fabric grain so flat areas are not dead flat.
    const double grain = 0.94 + 0.08 * fbm(x, y, 8, 3, seed);
    if (y < 64) {
      Rgba c = look.helmet;
      if (y >= 22 && y < 40) c = mix(hex(0x16181c), hex(0x5a6a80), (y - 22) / 36.0);  // visor
      if (y >= 56) c = look.accent;
      // A highlight line near the crown.
      c = mix(c, Rgba{1, 1, 1, 1}, 0.18 * smoothstep(6, 10, y) * (1 - smoothstep(10, 14, y)));
      return scaled(c, grain);
    }
    Rgba c = look.suit;
    const double u = x / S;  // 0..1 across, repeats
    const double v = (y - 64) / (S - 64);
    bool a = false, b = false;
    switch (look.pattern) {
      case SuitPattern::kChevrons: {
        // Four chevrons across, pointing down the body.
        const double cu = std::abs(std::fmod(u * 4.0, 1.0) - 0.5);
        const double stripe = std::fmod(v * 6.0 + cu * 1.6 + 10.0, 2.0);
        a = stripe < 0.55;
        b = stripe >= 0.55 && stripe < 0.68;
        break;
      }
      case SuitPattern::kBands: {
        const double k = std::fmod(v * 5.0, 1.0);
        a = k > 0.62 && k < 0.86;
        b = k >= 0.86 && k < 0.92;
        break;
      }
      case SuitPattern::kSidePanels: {
        const double k = std::fmod(u * 2.0, 1.0);
        a = k < 0.18 || k > 0.82;
        b = std::abs(k - 0.18) < 0.015 || std::abs(k - 0.82) < 0.015;
        break;
      }
      case SuitPattern::kSash: {
        const double k = std::fmod(u * 2.0 + v * 1.0 + 4.0, 1.0);
        a = k < 0.22;
        b = k >= 0.22 && k < 0.27;
        break;
      }
      case SuitPattern::kChecker: {
        const bool band = (v > 0.30 && v < 0.42) || (v > 0.78 && v < 0.90);
        if (band) {
          const int cx = static_cast<int>(u * 16.0), cy = static_cast<int>(v * 80.0);
          a = (cx + cy / 3) % 2 == 0;
          b = !a;
        }
        break;
      }
      case SuitPattern::kTwinStripes: {
        const double k = std::fmod(u * 2.0, 1.0);
        a = std::abs(k - 0.40) < 0.05;
        b = std::abs(k - 0.60) < 0.05;
        break;
      }
      case SuitPattern::kPinstripes: {
        const double k = std::fmod(u * 16.0, 1.0);
        a = k < 0.14;
        const double band = std::fmod(v * 3.0, 1.0);
        b = band > 0.9;
        break;
      }
      case SuitPattern::kZigzag: {
        const double tri = std::abs(std::fmod(u * 8.0, 1.0) - 0.5) * 2.0;  // 0..1 triangle wave
        const double k = std::fmod(v * 4.0 - tri * 0.35 + 10.0, 1.0);
        a = k < 0.16;
        b = k >= 0.16 && k < 0.2;
        break;
      }
    }
    if (a) c = look.accent;
    if (b) c = look.accent2;
    // Cuff at the bottom edge.
    if (y >= S - 12) c = scaled(look.suit, 0.55);
    // Number panel on the torso area.
    const double panel = roundedBox(x, y, 128, 160, 52, 40, 10);
    if (panel < 0) {
      c = panel > -4 ? look.accent2 : hex(0xf6f6f2);
      if (look.suit.r + look.suit.g + look.suit.b > 2.6 && panel <= -4) c = hex(0x202428);
      const Rgba ink = (c.r + c.g + c.b > 1.5) ? hex(0x15161a) : hex(0xf6f6f2);
      if (onNumber(look.number, x, y, 128, 161, 8)) c = ink;
    }
    return scaled(c, grain);
  });
}

// ---------------------------------------------------------------------------
// Ground surfaces; all tile seamlessly in both directions.

inline Image checkerTexture() {
  return paint(2, [](double x, double y) {
    const int cx = static_cast<int>(x / 32), cy = static_cast<int>(y / 32);
    const bool light = (cx + cy) % 2 == 0;
    Rgba c = light ? hex(0xe8e4da) : hex(0x4a5664);
    // A soft bevel along each tile edge and a little dirt.
    const double ex = std::fmod(x, 32.0), ey = std::fmod(y, 32.0);
    const double edge = std::min({ex, ey, 32.0 - ex, 32.0 - ey});
    c = scaled(c, 0.86 + 0.14 * smoothstep(0.0, 2.5, edge));
    return scaled(c, 0.93 + 0.1 * fbm(x, y, 8, 4, 11));
  });
}

inline Image sandTexture() {
  return paint(1, [](double x, double y) {
    const double warp = fbm(x, y, 4, 3, 21);
    const double ripple = 0.5 + 0.5 * std::sin(kTwoPi * (y / kTextureSize * 9.0 + warp * 2.0 + x / kTextureSize));
    const double patches = fbm(x, y, 4, 4, 22);
    Rgba c = mix(hex(0xc9a66b), hex(0xe8cf96), 0.35 + 0.45 * patches);
    c = scaled(c, 0.9 + 0.12 * std::pow(ripple, 3.0));
    const double grainy = hash2(static_cast<int>(x), static_cast<int>(y), 23);
    return scaled(c, 0.95 + 0.1 * grainy);
  });
}

inline Image snowTexture() {
  return paint(1, [](double x, double y) {
    const double drift = fbm(x, y, 4, 5, 31);
    Rgba c = mix(hex(0xc4d4ea), hex(0xf8fbff), smoothstep(0.25, 0.75, drift));
    const double sparkle = hash2(static_cast<int>(x), static_cast<int>(y), 33);
    if (sparkle > 0.994) c = Rgba{1, 1, 1, 1};
    return scaled(c, 0.97 + 0.04 * hash2(static_cast<int>(x), static_cast<int>(y), 34));
  });
}

inline Image asphaltTexture() {
  return paint(1, [](double x, double y) {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const double patches = fbm(x, y, 4, 4, 41);
    Rgba c = mix(hex(0x2c2d30), hex(0x45464a), patches);
    c = scaled(c, 0.8 + 0.4 * hash2(ix, iy, 42));
    // Light chips of aggregate on a coarser cell grid.
    const int cell = 4;
    const double chip = hash2(ix / cell, iy / cell, 43);
    if (chip > 0.93 && hash2(ix, iy, 44) > 0.35) c = mix(c, hex(0x8d8c88), 0.7);
    return c;
  });
}

inline Image grassTexture() {
  // Blades: short strokes, drawn into a wrapped layer first.
  std::vector<double> blades(static_cast<size_t>(kTextureSize) * kTextureSize, 0.0);
  Rng rng(51);
  for (int k = 0; k < 2600; ++k) {
    const double x0 = rng.range(0, kTextureSize), y0 = rng.range(0, kTextureSize);
    const double len = rng.range(5, 13), lean = rng.range(-0.5, 0.5), shade = rng.range(-1.0, 1.0);
    for (double t = 0; t < len; t += 0.5) {
      const int px = ((static_cast<int>(x0 + lean * t) % kTextureSize) + kTextureSize) % kTextureSize;
      const int py = ((static_cast<int>(y0 - t) % kTextureSize) + kTextureSize) % kTextureSize;
      blades[static_cast<size_t>(py) * kTextureSize + px] = shade * (0.4 + 0.6 * t / len);
    }
  }
  return paint(1, [&](double x, double y) {
    const double base = fbm(x, y, 4, 4, 52);
    Rgba c = mix(hex(0x3f7a28), hex(0x6aa83a), base);
    const double b = blades[static_cast<size_t>(y) * kTextureSize + static_cast<size_t>(x)];
    c = b > 0 ? mix(c, hex(0x9ccc5a), 0.45 * b) : mix(c, hex(0x24501a), -0.5 * b);
    return c;
  });
}

inline Image waterRippleTexture() {
  return paint(1, [](double x, double y) {
    const double n1 = fbm(x, y, 4, 4, 61);
    const double n2 = fbm(x + 40.0 * n1, y + 40.0 * n1, 8, 3, 62);
    // Ridged noise gives the bright net of caustics.
    const double ridge = std::pow(1.0 - std::abs(2.0 * n2 - 1.0), 6.0);
    Rgba c = mix(hex(0x0d4f80), hex(0x1d86b4), n1);
    return mix(c, hex(0xbfeaf6), 0.75 * ridge);
  });
}

// ---------------------------------------------------------------------------
// Stage buttons: a rounded panel, transparent outside.

inline Rgba over(const Rgba& under, const Rgba& top, double coverage) {
  const double a = top.a * coverage;
  Rgba c = mix(under, top, under.a > 0 ? a : 1.0);
  c.a = under.a + a * (1 - under.a);
  return c;
}

inline Image stageLockTexture() {
  return paint(4, [](double x, double y) {
    const double d = roundedBox(x, y, 128, 128, 118, 118, 36);
    if (d > 0) return Rgba{0, 0, 0, 0};
    Rgba c = mix(hex(0x5b6270), hex(0x2e333c), y / 256.0);
    if (d > -7) c = hex(0x8a93a3);
    // Padlock: shackle ring above a rounded body with a keyhole.
    const double ring = std::abs(std::hypot(x - 128, y - 108) - 34) - 9;
    const bool shackle = ring < 0 && y < 112;
    const bool legs = (std::abs(x - 94) < 9 || std::abs(x - 162) < 9) && y >= 108 && y < 130;
    if (shackle || legs) c = mix(hex(0xd7dbe2), hex(0x9aa2ad), (x - 84) / 88.0);
    const double body = roundedBox(x, y, 128, 160, 54, 42, 10);
    if (body < 0) {
      c = mix(hex(0xf0c040), hex(0xb07e18), (y - 118) / 84.0);
      const bool hole = std::hypot(x - 128, y - 150) < 11 || (std::abs(x - 128) < 5 + (y - 150) * 0.12 && y >= 150 && y < 180);
      if (hole) c = hex(0x2a2010);
    }
    return c;
  });
}

inline Image stageOpenTexture() {
  return paint(4, [](double x, double y) {
    const double d = roundedBox(x, y, 128, 128, 118, 118, 36);
    if (d > 0) return Rgba{0, 0, 0, 0};
    Rgba c = mix(hex(0x48c850), hex(0x1f8a3a), y / 256.0);
    if (d > -7) c = hex(0xb8f0a0);
    // Gloss over the top half.
    if (y < 118 && d < -7) c = mix(c, Rgba{1, 1, 1, 1}, 0.12 * (1 - y / 118.0));
    // Play triangle: points (100, 82), (100, 174), (176, 128).
    const double e1 = x - 100;
    const double e2 = (128 - 82) * (x - 100) - (176 - 100) * (y - 82);
    const double e3 = (174 - 128) * (x - 176) - (100 - 176) * (y - 128);
    if (e1 > 0 && e2 < 0 && e3 < 0) c = hex(0xffffff);
    return c;
  });
}

// ---------------------------------------------------------------------------
// Stage button faces of each environment (0 Island, 1 City, 2 Desert, 3 Snow):
// a rounded panel in the environment's colours with its scenery along the
// bottom, leaving the middle clear for the stage number. The lock face is the
// same scene dimmed and greyed under a padlock.

struct StagePalette {
  uint32_t skyTop, skyBottom, rim, scenery, accent;
};

inline const StagePalette& stagePalette(int environment) {
  static const StagePalette palettes[4] = {
      {0x1fa2d8, 0x8fe0f0, 0xd8f6ff, 0x1c7fb0, 0xf7d774},  // Island: lagoon, sand, sun
      {0x2a2f5a, 0x7a5a9e, 0xc8c0ff, 0x1a1c30, 0xffd35a},  // City: dusk, skyline, windows
      {0xe0883a, 0xf7c878, 0xffe2b0, 0xb8642a, 0xfff0b8},  // Desert: dunes under a low sun
      {0x5d8fd0, 0xd8ecff, 0xf4fbff, 0x6f86a8, 0xffffff},  // Snow: peaks with white caps
  };
  return palettes[std::clamp(environment, 0, 3)];
}

// The environment's scenery at (x, y); transparent where there is none.
inline Rgba stageScenery(int environment, double x, double y, const StagePalette& p) {
  const Rgba none{0, 0, 0, 0};
  switch (environment) {
    case 0: {  // waves over sand, a sun and a palm
      if (std::hypot(x - 190, y - 62) < 24) return hex(p.accent);
      const double wave = 196 + 6 * std::sin(x / 14.0);
      if (y > 226) return hex(0xf3dc9a);
      if (y > wave) return mix(hex(p.scenery), hex(0x0d5f8a), (y - wave) / 40.0);
      const bool trunk = std::abs(x - 58 - (200 - y) * 0.18) < 5 && y > 120 && y < 205;
      const double leaf = std::abs(std::hypot(x - 58, y - 118) - 30) - 5;
      if (trunk) return hex(0x7a5230);
      if (leaf < 0 && y < 122) return hex(0x2f9e4a);
      return none;
    }
    case 1: {  // a skyline with lit windows
      const int column = static_cast<int>(x) / 26;
      const double top = 150 + 40 * std::fmod(column * 0.6180339 * 7.0, 1.0);
      if (y > top) {
        const bool window = std::fmod(x, 26.0) > 6 && std::fmod(x, 26.0) < 12 &&
                            std::fmod(y - top, 16.0) > 6 && std::fmod(y - top, 16.0) < 11 &&
                            std::fmod(column * 3.7 + std::floor((y - top) / 16.0) * 1.3, 2.0) < 1.1;
        return window ? hex(p.accent) : hex(p.scenery);
      }
      if (std::hypot(x - 64, y - 60) < 16 && std::hypot(x - 72, y - 54) > 14) return hex(0xf4f0d8);
      return none;
    }
    case 2: {  // dunes and a big low sun
      const double dune1 = 188 + 18 * std::sin(x / 38.0 + 1.2);
      const double dune2 = 210 + 12 * std::sin(x / 24.0 + 4.0);
      if (y > dune2) return hex(0x9c5222);
      if (y > dune1) return hex(p.scenery);
      if (std::hypot(x - 128, y - 170) < 54) return mix(hex(p.accent), hex(0xffb060), (y - 116) / 108.0);
      return none;
    }
    default: {  // mountains with snow caps and falling flakes
      const double peak1 = 120 + std::abs(x - 90) * 0.9;
      const double peak2 = 140 + std::abs(x - 180) * 1.0;
      const double ridge = std::min(peak1, peak2);
      if (y > ridge) {
        const bool cap = y < ridge + 22 && y < 176;
        return cap ? hex(p.accent) : mix(hex(p.scenery), hex(0x44597a), (y - ridge) / 100.0);
      }
      for (int i = 0; i < 9; ++i) {
        const double fx = 24 + std::fmod(i * 71.3, 208.0), fy = 40 + std::fmod(i * 43.7, 90.0);
        if (std::hypot(x - fx, y - fy) < 4) return hex(0xffffff);
      }
      return none;
    }
  }
}

inline Image stageFace(int environment, bool open) {
  return paint(4, [environment, open](double x, double y) {
    const StagePalette& p = stagePalette(environment);
    const double d = roundedBox(x, y, 128, 128, 118, 118, 36);
    if (d > 0) return Rgba{0, 0, 0, 0};
    Rgba c = mix(hex(p.skyTop), hex(p.skyBottom), y / 256.0);
    const Rgba scene = stageScenery(environment, x, y, p);
    if (scene.a > 0) c = scene;
    if (open) {
      if (y < 118) c = mix(c, Rgba{1, 1, 1, 1}, 0.12 * (1 - y / 118.0));  // gloss
      if (d > -8) c = hex(p.rim);
      return c;
    }
    // Locked: greyed and dimmed, a dark rim, a padlock in the middle.
    const double grey = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    c = scaled(mix(c, Rgba{grey, grey, grey, 1}, 0.7), 0.55);
    if (d > -8) c = hex(0x3a3f4a);
    const double ring = std::abs(std::hypot(x - 128, y - 104) - 30) - 8;
    const bool shackle = ring < 0 && y < 108;
    const bool legs = (std::abs(x - 98) < 8 || std::abs(x - 158) < 8) && y >= 104 && y < 124;
    if (shackle || legs) c = mix(hex(0xe4e8ee), hex(0xa0a8b4), (x - 90) / 76.0);
    if (roundedBox(x, y, 128, 150, 48, 36, 9) < 0) {
      c = mix(hex(0xf0c040), hex(0xb07e18), (y - 114) / 72.0);
      const bool hole = std::hypot(x - 128, y - 142) < 10 ||
                        (std::abs(x - 128) < 4.5 + (y - 142) * 0.12 && y >= 142 && y < 170);
      if (hole) c = hex(0x2a2010);
    }
    return c;
  });
}

template <int Environment, bool Open>
Image stageFaceOf() {
  return stageFace(Environment, Open);
}

// ---------------------------------------------------------------------------
// The two promoted games' pictures for the menu's promotion button: a jet-ski
// leaping between harbour piers, and a loaded truck on a canyon road.

inline Image promoHarbourTexture() {
  return paint(4, [](double x, double y) {
    const double d = roundedBox(x, y, 128, 128, 124, 124, 28);
    if (d > 0) return Rgba{0, 0, 0, 0};
    Rgba c = mix(hex(0x4fc3f7), hex(0xb3e5fc), y / 150.0);
    const double sea = 170 + 7 * std::sin(x / 11.0);
    if (y > sea) c = mix(hex(0x0277bd), hex(0x01579b), (y - sea) / 86.0);
    // Piers on both sides.
    if ((x < 40 || x > 216) && y > 120 && y < 176) c = hex(0x6d4c41);
    if ((std::abs(x - 20) < 5 || std::abs(x - 236) < 5) && y >= 176) c = hex(0x4e342e);
    // The jet-ski in the air, nose up: a hull and a rider.
    const double u = (x - 128) * 0.94 + (y - 120) * 0.34, v = -(x - 128) * 0.34 + (y - 120) * 0.94;
    if (std::abs(u) < 46 && v > 0 && v < 18 - std::abs(u) * 0.12) c = hex(0xff7043);
    if (std::abs(u + 6) < 30 && v > -8 && v <= 0) c = hex(0xfafafa);
    if (std::hypot(u + 4, v + 34) < 11) c = hex(0xffd54f);
    if (std::abs(u + 4) < 7 && v > -26 && v < -8) c = hex(0x263238);
    // Spray below it.
    for (int i = 0; i < 7; ++i)
      if (std::hypot(x - (92 + i * 9), y - (176 - (i % 3) * 7)) < 5) c = hex(0xe1f5fe);
    if (d > -6) c = hex(0xffffff);
    return c;
  });
}

inline Image promoCanyonTexture() {
  return paint(4, [](double x, double y) {
    const double d = roundedBox(x, y, 128, 128, 124, 124, 28);
    if (d > 0) return Rgba{0, 0, 0, 0};
    Rgba c = mix(hex(0xffb74d), hex(0xffe0b2), y / 140.0);
    if (std::hypot(x - 200, y - 52) < 22) c = hex(0xfff8e1);
    // Canyon walls in layers, the road across the bottom.
    const double wallL = 120 + 20 * std::sin(y / 17.0), wallR = 136 - 20 * std::sin(y / 13.0);
    if (x < 256 - wallL * 1.55 && y > 60) c = mix(hex(0xbf5b2a), hex(0x8d3f1c), std::fmod(y, 24.0) / 24.0);
    if (x > wallR * 1.55 && y > 70) c = mix(hex(0xc56a32), hex(0x9a4620), std::fmod(y, 20.0) / 20.0);
    if (y > 196) c = hex(0x5d4037);
    if (y > 204 && y < 208 && std::fmod(x, 32.0) < 16) c = hex(0xffe082);
    // The truck: cab, box with crates, wheels.
    if (x > 70 && x < 160 && y > 150 && y < 190) c = hex(0x1e88e5);
    if (x > 160 && x < 196 && y > 162 && y < 190) c = hex(0xe53935);
    if (x > 168 && x < 190 && y > 166 && y < 178) c = hex(0xb3e5fc);
    for (int i = 0; i < 3; ++i)
      if (x > 78 + i * 26 && x < 100 + i * 26 && y > 128 && y < 150) c = hex(0xa1887f);
    for (double wx : {92.0, 140.0, 180.0})
      if (std::hypot(x - wx, y - 192) < 12) c = std::hypot(x - wx, y - 192) < 5 ? hex(0xbdbdbd) : hex(0x212121);
    if (d > -6) c = hex(0xffffff);
    return c;
  });
}

}  // namespace rr::assetgen
