#pragma once
// Where sound is heard from: the first active listener in the scene (usually
// on the main camera); without one, the origin facing +z. The global volume
// scales everything that is heard.

#include "platform/core/Component.h"

namespace rr {

class AudioListener final : public Component {
 public:
  // 0 (silent) to 1, for the whole process; applied at the next audio sync.
  static float volume() { return volume_; }
  static void setVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

  std::string_view typeName() const override { return "AudioListener"; }

 private:
  static inline float volume_ = 1.f;
};

}  // namespace rr
