/*
 * Plays sounds on request through two audio sources and keeps a single instance alive across
 * scenes. onCreated() settles which instance holds OA_MM, and onStart() relies on that before it
 * touches the stored volumes. Effects pass through playSound(), while tracks are swapped on
 * MyMusicAudioSource; a request whose source or clip slot is absent is dropped without an error.
 */
#include "frontend/MyMusicMannager.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "session/PrefKeys.h"

namespace rr {

Ref<MyMusicMannager> MyMusicMannager::OA_MM;

void MyMusicMannager::declare(Operations<MyMusicMannager>& ops) {
  ops.add("ClickSoundBtnFunction", &MyMusicMannager::ClickSoundBtnFunction)
      .add("FinalPointSoundFunction", &MyMusicMannager::FinalPointSoundFunction)
      .add("CheckPointSoundFunction", &MyMusicMannager::CheckPointSoundFunction)
      .add("ChangeLevelMusics", &MyMusicMannager::ChangeLevelMusics);
}

void MyMusicMannager::onCreated() {
  if (OA_MM) {
    // A copy in a scene loaded again: the first service goes on undisturbed.
    world().destroy(gameObject());
    return;
  }
  OA_MM = this;
  gameObject().keepAcrossSceneLoads();
}

void MyMusicMannager::onStart() {
  if (OA_MM != this) return;  // a copy on its way out
  Preferences& store = prefs();
  // While the flag is 0, starting values are written: the listener's present volume and full
  // music. Setting the flag keeps later starts from overwriting volumes changed since.
  if (store.getInt(keys::kGameStartFirstTime) == 0) {
    store.setFloat(keys::kMySoundValue, AudioListener::volume());
    store.setFloat(keys::kMyMusicValue, 1.f);
    store.setInt(keys::kGameStartFirstTime, 1);
  }
  AudioListener::setVolume(store.getFloat(keys::kMySoundValue));
  // The stored music volume goes to the music from its first note; the
  // effects play at full volume under the listener's (the sound volume).
  const float music = store.getFloat(keys::kMyMusicValue);
  if (AudioSource* s = serviceSource()) s->setVolume(music);
  if (AudioSource* s = MyMusicAudioSource.get()) s->setVolume(music);
}

AudioSource* MyMusicMannager::serviceSource() const {
  return gameObject().getComponent<AudioSource>();
}

void MyMusicMannager::playSound(size_t index) {
  AudioSource* s = MyAudioSource.get();
  // With two clips in the list, playSound(2) does nothing.
  if (!s || index >= CheckPointSound.size()) return;
  s->playOneShot(CheckPointSound[index]);
}

void MyMusicMannager::ClickSoundBtnFunction() { playSound(0); }
void MyMusicMannager::FinalPointSoundFunction() { playSound(1); }
void MyMusicMannager::CheckPointSoundFunction() { playSound(2); }

void MyMusicMannager::ChangeLevelMusics(int Musicnumber) {
  AudioSource* music = MyMusicAudioSource.get();
  if (!music) return;
  // The range test comes before the cast, because a negative number would turn into a huge size_t.
  // With three clips, 4 passes this test but fails the size check, and the current track is left
  // alone.
  if (Musicnumber >= 0 && Musicnumber <= 4) {
    const auto index = static_cast<size_t>(Musicnumber);
    if (index >= LevelsMusicsClip.size()) return;
    music->clip = LevelsMusicsClip[index];
    music->play();
  } else if (Musicnumber == 5) {
    music->play();
  }
}

}  // namespace rr
