#pragma once
// What the plain screens' buttons and slider call, until the real menus
// exist: load a scene by name, and set the music volume as the menus' music
// slider does (the service source's volume, stored as "MyMusicValue"). The
// menu track plays while a plain screen is shown.

#include <string>

#include "platform/core/Component.h"

namespace rr {

class PlainScreenControls : public BehaviourOf<PlainScreenControls> {
 public:
  static void declare(Operations<PlainScreenControls>& ops) {
    ops.add("Load", &PlainScreenControls::Load)
        .add("SetMusicVolume", &PlainScreenControls::SetMusicVolume);
  }
  void Load(std::string scene);
  void SetMusicVolume(float volume);

  void onStart() override;
};

}  // namespace rr
