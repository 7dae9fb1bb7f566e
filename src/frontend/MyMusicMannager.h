#pragma once
// The one music and sound service of the run: background music and the
// interface and event sounds in every scene. The first instance publishes
// itself in `OA_MM` and survives scene loads; a later copy removes itself.
//
// The service audio source (serviceSource()) is the first audio source on the
// service's own object: its volume is the music volume that the session
// controller and the menus set.

#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace rr {

class AudioClip;
class AudioSource;

class MyMusicMannager : public BehaviourOf<MyMusicMannager> {
 public:
  static void declare(Operations<MyMusicMannager>& ops);
  static Ref<MyMusicMannager> OA_MM;

  Ref<AudioSource> MyAudioSource;       // one-shot sounds
  Ref<AudioSource> MyMusicAudioSource;  // the music track
  // One-shot sounds: 0 button click, 1 finish, 2 checkpoint and coin.
  std::vector<std::shared_ptr<AudioClip>> CheckPointSound;
  // Tracks: 0 to 3 the environments in "MyLevel" order, 4 the menus.
  std::vector<std::shared_ptr<AudioClip>> LevelsMusicsClip;

  void ClickSoundBtnFunction();
  void FinalPointSoundFunction();
  void CheckPointSoundFunction();
  // 0 to 4 change the track and start it; 5 restarts the current one; others do nothing.
  void ChangeLevelMusics(int Musicnumber);

  // The first audio source on the service's object, or nullptr.
  AudioSource* serviceSource() const;

  void onCreated() override;
  void onStart() override;

 private:
  void playSound(size_t index);
};

}  // namespace rr
