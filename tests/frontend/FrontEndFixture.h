#pragma once
// The game's front-end scenes as the run builds them, headless: input, UI and
// animation, the build's settings, a recording shell for web addresses and
// the clipboard, and the internet off unless a test switches it on (so every
// interstitial continues at once and no rewarded video loads; tests pay a
// reward by running the advert manager's dispatch).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/MyAdmobAds_Manager.h"
#include "content/GameScenes.h"
#include "platform/ads/AdsPlatform.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/os/Settings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"
#include "support/RecordingShell.h"

namespace rr::test {

class FrontEndFixture : public EngineFixture {
 protected:
  FrontEndFixture()
      : input(engine().addSystem(std::make_unique<Input>(engine()))),
        ui(engine().addSystem(std::make_unique<UiSystem>(engine(), input))) {
    engine().addSystem(std::make_unique<PhysicsWorld>(engine()));
    engine().addSystem(std::make_unique<AnimationSystem>(engine()));
    engine().setScreen({1280, 720});
    MyAdmobAds_Manager::_isInitialized.reset();
    os_.settings().loadFile(assetsFolder() / "settings.json", log_);
    auto recording = std::make_unique<RecordingShell>();
    shell = recording.get();
    os_.setShell(std::move(recording));
    setInternet(false);
    prefs().setInt("GameStartFirstTime", 1);  // the music service keeps the volumes a test stores
    registerGameScenes(engine().scenes());
  }
  ~FrontEndFixture() override { shutdown(); }

  void setInternet(bool on) { AdsPlatform::of(engine()).reachability().setOverride(on); }

  // Loads a scene and runs its first frames (creation and first-frame hooks).
  void load(const std::string& scene) {
    engine().scenes().load(scene);
    step(2);
  }
  std::string scene() { return engine().scenes().activeName(); }

  // An object by path, active or not.
  GameObject& object(const std::string& path) {
    if (GameObject* o = world().find(path)) return *o;
    for (GameObject* o : world().objects()) {
      const size_t slash = path.find('/');
      if (o->name() != path.substr(0, slash)) continue;
      if (slash == std::string::npos) return *o;
      if (Transform* t = o->transform().find(path.substr(slash + 1))) return t->gameObject();
    }
    ADD_FAILURE() << "no object " << path;
    return world().create("<missing " + path + ">");
  }
  bool active(const std::string& path) { return object(path).activeInHierarchy(); }

  // Presses the UI object as a finger would, then runs the frame that takes it.
  void click(const std::string& path) {
    ui.clickObject(object(path));
    step();
  }
  // A key pressed and let go, one frame each.
  void key(const std::string& name) {
    input.pressKey(name);
    step();
    input.releaseKey(name);
    step();
  }
  // Runs the payout of the stored reward code, as a video watched to the end does.
  void watchVideoToTheEnd() {
    ASSERT_TRUE(MyAdmobAds_Manager::Instance);
    MyAdmobAds_Manager::Instance->GiveReward();
    step();
  }

  Input& input;
  UiSystem& ui;
  RecordingShell* shell = nullptr;
};

}  // namespace rr::test
