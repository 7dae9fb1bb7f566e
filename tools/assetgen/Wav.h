/*
 * Turns a Sound into a complete WAV file in memory: a 44-byte header, then two bytes per sample.
 * encodeWav sizes the buffer once and fills it through one shared cursor, so the order of the
 * writes is the file layout.
 */
#pragma once
// Mono 16-bit PCM RIFF/WAVE encoding.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Dsp.h"

namespace rr::assetgen {

// Clamping first keeps the cast in range. Full scale is symmetric: -1 gives -32767, and 0.5 gives
// 16383.5, rounded to 16384.
inline int16_t toPcm16(float v) {
  v = std::clamp(v, -1.f, 1.f);
  return static_cast<int16_t>(std::lround(v * 32767.f));
}

inline std::vector<uint8_t> encodeWav(const Sound& sound) {
  const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
  std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
  size_t at = 0;
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(t[i]);
  };
  auto u32 = [&](uint32_t v) {
    // Shifting puts the low byte first whatever the host's byte order.
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto u16 = [&](uint16_t v) {
    out[at++] = static_cast<uint8_t>(v);
    out[at++] = static_cast<uint8_t>(v >> 8);
  };
  const uint32_t rate = static_cast<uint32_t>(sound.rate);
  tag("RIFF");
  // Counts what follows this field: 100 samples give 236 here in a 244-byte file.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // integer PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);  // bytes per second
  u16(2);         // bytes per frame
  u16(16);        // bits per sample
  tag("data");
  u32(dataBytes);
  for (float v : sound.samples) u16(static_cast<uint16_t>(toPcm16(v)));
  return out;
}

}  // namespace rr::assetgen
