// Ogg Vorbis clips, decoded whole into 16-bit samples with stb_vorbis.

#include <climits>
#include <cstdlib>

#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace rr {

// Returns null after logging one error when the bytes can't be used; otherwise the clip gets its
// own copy of the samples.
std::shared_ptr<AudioClip> AudioClip::fromOggBytes(const std::string& name,
                                                   const std::vector<uint8_t>& bytes, Log& log) {
  // The decoder takes its length as an int, so a larger size must be turned away before the cast
  // below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    log.error("Audio: cannot read " + name + ": not an Ogg Vorbis file");
    return nullptr;
  }
  int channels = 0, rate = 0;
  short* decoded = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels,
                                              &rate, &decoded);
  if (frames < 0 || !decoded) {
    log.error("Audio: cannot read " + name + ": not an Ogg Vorbis file");
    return nullptr;
  }
  if (channels < 1 || channels > 2 || rate <= 0) {
    // The decoder allocates this buffer with malloc, so each path from here on has to free it.
    std::free(decoded);
    log.error("Audio: cannot read " + name + ": " + std::to_string(channels) +
              " channels (one or two are played)");
    return nullptr;
  }
  // The frame count is per channel and the samples are interleaved: 1000 stereo frames give 2000
  // values.
  std::vector<int16_t> samples(decoded, decoded + static_cast<size_t>(frames) * channels);
  std::free(decoded);
  return std::make_shared<AudioClip>(name, rate, channels, std::move(samples));
}

}  // namespace rr
