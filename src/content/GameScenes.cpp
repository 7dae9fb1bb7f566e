/*
 * Ties scene names to the code that fills them. registerGameScenes gives the scene manager one
 * builder per name in kBuildList; when a builder runs, it first adds the session objects and then
 * picks the screen's content by name. Session state, music and adverts are therefore created
 * before the screen's own objects.
 */
#include "content/GameScenes.h"

#include "content/AdsContent.h"
#include "content/FrontEndScenes.h"
#include "content/GarageScenes.h"
#include "content/LevelScenes.h"
#include "content/PlainScreen.h"
#include "content/SoundBank.h"
#include "frontend/MyMusicMannager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "session/OverAllGameMannager.h"

namespace rr {

void addSessionObjects(World& world) {
  world.create("OverAllGameMannager").addComponent<OverAllGameMannager>();
  addMusicService(world);
  addAdvertManager(world);
}

void addMusicService(World& world) {
  Log& log = world.engine().log();
  GameObject& o = world.create("MyMusicMannager");
  // The first source is the service source: its volume is the music volume.
  AudioSource& music = o.addComponent<AudioSource>();
  music.loop = true;
  AudioSource& sounds = o.addComponent<AudioSource>();
  MyMusicMannager& service = o.addComponent<MyMusicMannager>();
  service.MyMusicAudioSource = music;
  service.MyAudioSource = sounds;
  // The position in the list is the clip's index: click 0, finish 1, coin 2, checkpoint 3.
  for (const char* name : {"click", "finish", "coin", "checkpoint"})
    service.CheckPointSound.push_back(soundClip(name, log));
  for (const char* name : {"island", "city", "desert", "snow", "menu"})
    service.LevelsMusicsClip.push_back(musicClip(name, log));
}

void registerGameScenes(SceneManager& scenes) {
  for (std::string_view name : kBuildList) {
    // The builder outlives this loop, so it copies the view; the characters are literals and stay
    // valid.
    scenes.add(std::string(name), [name](World& world) {
      addSessionObjects(world);
      // Names matched by no test here end in the plain screen.
      if (isLevelScene(name)) buildLevelScene(world, name);
      else if (name == "Splash") buildSplashScene(world);
      else if (name == "Menu") buildMenuScene(world);
      else if (name == "LevelModes") buildLevelModesScene(world);
      else if (name == "Garage") buildGarageScene(world);
      else if (name == "HumanGarage") buildHumanGarageScene(world);
      else buildPlainScreen(world, name);
    });
  }
}

}  // namespace rr
