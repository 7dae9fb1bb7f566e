#pragma once
// Headless garages: the bike garage's manager with `count` bare models, the
// rider garage's manager with `count` riders (each with its slide and a
// controller carrying "Dance"), the buttons, price group and labels they
// switch, the session state, and empty scenes for every screen they lead to.
// Each garage hangs under one root, so a test can throw it away and open a
// fresh one.

#include <string>
#include <vector>

#include "garage/GarageMannager.h"
#include "garage/HumanGarageMannager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "props/CarAnimation.h"
#include "session/OverAllGameMannager.h"
#include "session/PrefKeys.h"
#include "support/EngineFixture.h"

namespace rr::test {

class GarageFixture : public EngineFixture {
 protected:
  static constexpr Vector3 kWaiting{0, -3, 0};  // where the riders start their slide
  static constexpr Vector3 kOnStand{0, 0, 0};

  GarageFixture() {
    for (const char* scene : {"Menu", "Garage", "HumanGarage", "LevelModes"})
      engine().scenes().add(scene, [](World& w) {
        w.create("OverAllGameMannager").addComponent<OverAllGameMannager>();
      });
    engine().scenes().load("Menu");
    step();
  }
  ~GarageFixture() override {
    shutdown();
    OverAllGameMannager::OA_GM.reset();
  }

  // What both garages switch.
  struct Screen {
    GameObject* root;
    GameObject* buy;
    GameObject* select;
    GameObject* price;
    Text* priceText;
    Text* coins;
  };

  Screen screen(const std::string& rootName) {
    Screen s{};
    s.root = &world().create(rootName);
    s.buy = &world().create("Buy", &s.root->transform());
    s.select = &world().create("SelectBike", &s.root->transform());
    s.price = &world().create("BikePrice", &s.root->transform());
    s.priceText = &world().create("PriceText", &s.price->transform()).addComponent<Text>();
    s.coins = &world().create("TotalCoinsText", &s.root->transform()).addComponent<Text>();
    return s;
  }

  template <class Manager>
  static void wire(Manager& m, const Screen& s) {
    m.BuyBtn = *s.buy;
    m.SelectBtn = *s.select;
    m.BikePrice = *s.price;
    m.PriceText = *s.priceText;
    m.TotalCoinsText = *s.coins;
  }

  struct BikeGarage {
    Screen ui;
    GarageMannager* manager;
    GameObject* turntable;
    std::vector<GameObject*> bikes;

    // The one active model's index, or -1 when none or several are active.
    int shown() const {
      int found = -1;
      for (size_t i = 0; i < bikes.size(); ++i)
        if (bikes[i]->activeSelf()) {
          if (found >= 0) return -1;
          found = static_cast<int>(i);
        }
      return found;
    }
  };

  // Opens a bike garage (its first frame included).
  BikeGarage openBikeGarage(int count = 6) {
    BikeGarage g{screen("BikeGarage"), nullptr, nullptr, {}};
    g.manager =
        &world().create("GarageMannager", &g.ui.root->transform()).addComponent<GarageMannager>();
    wire(*g.manager, g.ui);
    g.turntable = &world().create("MyCamera", &g.ui.root->transform());
    g.manager->MyCamera = *g.turntable;
    for (int i = 0; i < count; ++i) {
      GameObject& bike = world().create("Bike" + std::to_string(i), &g.ui.root->transform());
      bike.setActive(false);
      g.bikes.push_back(&bike);
      g.manager->Bikes.emplace_back(bike);
    }
    step();
    return g;
  }

  struct RiderGarage {
    Screen ui;
    HumanGarageMannager* manager;
    GameObject* panel;
    std::vector<GameObject*> riders;

    bool onStage(size_t i) const { return riders[i]->getComponent<CarAnimation>()->enabled(); }
    bool dancing(size_t i) const { return riders[i]->getComponent<Animator>()->getBool("Dance"); }
  };

  RiderGarage openRiderGarage(int count = 8) {
    RiderGarage g{screen("RiderGarage"), nullptr, nullptr, {}};
    g.panel = &world().create("HumanPannel", &g.ui.root->transform());
    g.manager = &world()
                     .create("HumanGarageMannager", &g.ui.root->transform())
                     .addComponent<HumanGarageMannager>();
    wire(*g.manager, g.ui);
    g.manager->HumanPannel = *g.panel;
    for (int i = 0; i < count; ++i) {
      GameObject& rider = world().create("Rider" + std::to_string(i), &g.ui.root->transform());
      rider.transform().setPosition(kWaiting);
      rider.addComponent<CarAnimation>().finalPosition = kOnStand;
      rider.addComponent<Animator>().addParameter("Dance", ParameterKind::kBool);
      g.riders.push_back(&rider);
      g.manager->MyCharctars.emplace_back(rider);
    }
    step();
    return g;
  }

  void close(const Screen& s) { world().destroyImmediate(*s.root); }

  int pref(std::string_view key) { return prefs().getInt(key); }
  std::string activeScene() { return engine().scenes().activeName(); }
};

}  // namespace rr::test
