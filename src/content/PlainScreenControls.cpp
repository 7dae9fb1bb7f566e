/*
 * Turns the plain screens' widget events into scene loads and music changes.
 */
#include "content/PlainScreenControls.h"

#include "frontend/MyMusicMannager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/Preferences.h"
#include "session/PrefKeys.h"

namespace rr {

void PlainScreenControls::onStart() {
  MyMusicMannager* music = MyMusicMannager::OA_MM.get();
  if (!music) return;
  AudioSource* track = music->MyMusicAudioSource.get();
  // A track that is already playing runs on instead of being started again.
  if (!track || !track->isPlaying()) music->ChangeLevelMusics(4);
  if (AudioSource* service = music->serviceSource())
    service->setVolume(prefs().getFloat(keys::kMyMusicValue));
}

void PlainScreenControls::Load(std::string scene) { scenes().load(scene); }

void PlainScreenControls::SetMusicVolume(float volume) {
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get())
    if (AudioSource* service = music->serviceSource()) service->setVolume(volume);
  // Stored even without a music manager, since onStart and the slider's starting position read
  // this value.
  prefs().setFloat(keys::kMyMusicValue, volume);
}

}  // namespace rr
