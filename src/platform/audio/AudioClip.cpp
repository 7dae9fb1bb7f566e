/*
 * Makes clips of 16-bit samples from WAV data, from float samples or from a computed tone. loadWav
 * reads a file whole and passes its bytes to fromWavBytes, or to fromOggBytes when the compressed
 * twin stands in. The WAV reader first walks the chunks, noting the format and where the samples
 * lie, then checks what it found, and converts last. The tone goes through fromSamples, which
 * shares its clamp and rounding with 32-bit float WAV data. A file that cannot be opened or is
 * refused leaves an error in the log and gives nullptr.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/log/Log.h"

namespace rr {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {}

namespace {

// Put together byte by byte, so neither the host's byte order nor the alignment of p matters. The
// top byte is widened first: 128 or more shifted by 24 would not fit a signed int.
uint32_t le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int16_t toPcm16(float v) {
  v = v < -1.f ? -1.f : (v > 1.f ? 1.f : v);
  return static_cast<int16_t>(std::lround(v * 32767.f));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::fromWavBytes(const std::string& name,
                                                   const std::vector<uint8_t>& bytes, Log& log) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    log.error("Audio: cannot read " + name + ": " + why);
    return nullptr;
  };
  const size_t n = bytes.size();
  const uint8_t* b = bytes.data();
  // The length is tested first, so the comparisons never read past a short or empty buffer.
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");
  int format = 0, channels = 0, rate = 0, bits = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  for (size_t at = 12; at + 8 <= n;) {
    const uint32_t size = le32(b + at + 4);
    const uint8_t* body = b + at + 8;
    const size_t available = n - (at + 8);
    if (std::memcmp(b + at, "fmt ", 4) == 0) {
      if (size < 16 || available < 16) return fail("short fmt chunk");
      format = le16(body);
      channels = le16(body + 2);
      rate = static_cast<int>(le32(body + 4));
      bits = le16(body + 14);
      if (format == 0xFFFE && size >= 26) format = le16(body + 24);  // extensible: the sub-format
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      data = body;
      // A size larger than what is left is cut to the bytes present, so a truncated file still
      // gives the sound it holds.
      dataSize = size < available ? size : available;
    }
    at += 8 + size + (size & 1);
  }
  // The checks wait until the walk is over, so the two chunks may come in either order.
  if (!format) return fail("no fmt chunk");
  if (!data) return fail("no data chunk");
  if (channels < 1 || channels > 2) return fail("unsupported channel count " + std::to_string(channels));
  if (rate <= 0) return fail("bad sample rate");
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24);
  const bool flt = format == 3 && bits == 32;
  if (!pcm && !flt)
    return fail("unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits");
  const size_t width = static_cast<size_t>(bits / 8);
  const size_t count = dataSize / width;
  // Drops a last frame that lacks a channel: 10 bytes of 16-bit stereo are 5 samples, of which 4
  // are kept.
  std::vector<int16_t> out(count - count % static_cast<size_t>(channels));
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* s = data + i * width;
    if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
      // 255 becomes 32512.
      out[i] = static_cast<int16_t>((s[0] - 128) << 8);
    } else if (bits == 16) {
      out[i] = static_cast<int16_t>(le16(s));
    } else if (bits == 24) {
      // Skips the lowest of the three bytes and keeps the upper 16 bits, sign included.
      out[i] = static_cast<int16_t>(le16(s + 1));
    } else {
      float f;
      const uint32_t u = le32(s);
      std::memcpy(&f, &u, 4);
      out[i] = toPcm16(f);
    }
  }
  return std::make_shared<AudioClip>(name, rate, channels, std::move(out));
}

// The rest of the stream in one read (byte-wise iteration is slow on the
// clips every stage load brings in).
static std::vector<uint8_t> wholeStream(std::ifstream& in) {
  std::vector<uint8_t> bytes;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // tellg gives -1 when it fails, so that case and an empty file both return no bytes, which
  // fromWavBytes refuses.
  if (size > 0) {
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // Trimmed to what was really read, so a short read leaves no run of zeros at the end.
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  return bytes;
}

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::string& path, Log& log) {
  std::ifstream in(path, std::ios::binary);
  constexpr std::string_view kWav = ".wav";
  // The WAV wins when both exist. "a.wav" loses its last four characters and becomes "a.ogg"; if
  // that is missing too, the error below names the WAV.
  if (!in && path.ends_with(kWav)) {
    const std::string ogg = path.substr(0, path.size() - kWav.size()) + ".ogg";
    if (std::ifstream compressed(ogg, std::ios::binary); compressed) {
      return fromOggBytes(ogg, wholeStream(compressed), log);
    }
  }
  if (!in) {
    log.error("Audio: cannot read " + path + ": file not found");
    return nullptr;
  }
  return fromWavBytes(path, wholeStream(in), log);
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int sampleRate, int channels,
                                                  const std::vector<float>& samples) {
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) pcm[i] = toPcm16(samples[i]);
  return std::make_shared<AudioClip>(std::move(name), sampleRate, channels, std::move(pcm));
}

std::shared_ptr<AudioClip> AudioClip::sine(std::string name, float frequency, float seconds,
                                           float amplitude, int sampleRate) {
  // The fraction of a frame is cut off: 0.5 seconds at 44100 gives 22050 frames, and a time
  // shorter than one frame gives an empty clip.
  const auto frames = static_cast<size_t>(seconds * static_cast<float>(sampleRate));
  std::vector<float> s(frames);
  // The phase is worked out from the index in double, not added up, so rounding errors do not
  // build up over a long tone. At 441 Hz and 44100 a cycle takes 100 samples, with the peak at i =
  // 25.
  for (size_t i = 0; i < frames; ++i)
    s[i] = amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * frequency *
                                                   static_cast<double>(i) / sampleRate));
  return fromSamples(std::move(name), sampleRate, 1, s);
}

}  // namespace rr
