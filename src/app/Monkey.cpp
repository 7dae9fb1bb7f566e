/*
 * Plays a running engine with seeded random input and stops at the first frame that breaks one of
 * the game's rules. run() notes the locks and the coin balance first, then for each frame lets
 * play() or headHome() act, runs the engine for one frame and has check() compare the outcome with
 * what it last accepted. Input, checks and the action log share one State, which lives for a
 * single run. Every random pick draws from its one generator, so the order of the draws is part of
 * what a seed means.
 */
#include "app/Monkey.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <deque>
#include <optional>
#include <random>
#include <string_view>

#include "content/GameScenes.h"
#include "content/LevelScenes.h"
#include "frontend/MainMenu.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "props/CoinsCollectable.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"

namespace rr {
namespace {

// Keys a player reaches for: steering, jump, pause, menus, the garages' paging.
constexpr std::array<std::string_view, 15> kKeys = {
    "up", "down", "left", "right", "space", "escape", "return",   "w",
    "a",  "s",    "d",    "r",     "h",     "b",      "backspace"};

// The exit panel's "QUIT" ends the game: the monkey never presses it.
bool endsTheGame(const GameObject& o) {
  return o.name() == "Yes";
}

// The cast to unsigned char is needed: std::tolower is undefined for a negative char, which a byte
// outside ASCII may be.
std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// How directly a control leads back towards the menu (lower is better).
int homeRank(const GameObject& o) {
  // Looks for parts of the name, and the first hit wins: "BackToHome" ranks 0, not 1. Rank 4 means
  // no hint of a way back, and play() takes it as leading onwards.
  const std::string name = lowered(o.name());
  if (name.find("home") != std::string::npos) return 0;
  if (name.find("back") != std::string::npos) return 1;
  if (name.find("close") != std::string::npos) return 2;
  for (const char* word : {"skip", "next", "resume", "continue"})
    if (name.find(word) != std::string::npos) return 3;
  return 4;
}

// Every lock the store keeps (a wide range: unknown indices read as locked).
std::vector<std::string> lockKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < 10; ++i) keys.push_back(keys::lockedMode(i));
  for (int e = 0; e < keys::kEnvironmentCount; ++e) {
    keys.push_back(keys::lockedLevel(e));
    for (int s = 0; s < 25; ++s) keys.push_back(keys::lockedStage(e, s));
  }
  for (int i = 0; i < 16; ++i) {
    keys.push_back(keys::lockedBike(i));
    keys.push_back(keys::lockedCharctar(i));
  }
  return keys;
}

bool isGarage(const std::string& scene) {
  return scene == "Garage" || scene == "HumanGarage";
}
bool isPurchaseLock(const std::string& key) {
  return key.starts_with("lockedBike") || key.starts_with("lockedCharctar");
}

// The longest an advert card is up: the rewarded video's countdown. The break
// panel goes up 1.2 s before its advert is asked for, and stays through it.
constexpr double kCardSeconds = ads::LocalAdNetwork::kRewardedCountdown;
constexpr double kBreakSeconds =
    1.2 + ads::LocalAdNetwork::kFullScreenLoadTime + ads::LocalAdNetwork::kRewardedCountdown;

}  // namespace

struct Monkey::State {
  Engine& engine;
  std::mt19937_64 random;
  double frameTime;
  MonkeyReport report;
  std::deque<std::string> actions;
  int frame = 0;
  int idle = 0;  // frames until the next action

  // The point is kept beside the object so that the press can still be released there once the
  // object is gone.
  struct HeldControl {
    Ref<const GameObject> object;
    ScreenPoint at;
    int until;
  };
  std::optional<HeldControl> heldControl;
  std::optional<std::pair<std::string, int>> heldKey;  // key, frame it goes up

  // Heading home: the frame the trip started; the next trip's frame.
  std::optional<int> homeSince;
  int nextTripHome = 0;

  // What the checks compare with.
  int coins = 0;
  // Two lists side by side: lockValues[i] is the last accepted value of locks[i].
  std::vector<std::string> locks;
  std::vector<int> lockValues;
  // Each card and break panel by itself: one may follow another at once.
  struct Shown {
    Ref<GameObject> object;
    double seconds = 0;
    // Call it once a frame, also with null, which clears the time. The first sighting counts 0 s,
    // so at 0.5 s a frame an object seen in three frames running reads 1.0 s. Without the null
    // test, nothing shown would match the empty reference and gather time.
    void track(GameObject* now, double dt) {
      if (now && now == object.get()) {
        seconds += dt;
      } else {
        object = Ref<GameObject>(now);
        seconds = 0;
      }
    }
  };
  Shown card, adBreak;

  State(Engine& e, uint64_t seed, double dt) : engine(e), random(seed), frameTime(dt) {
    report.seed = seed;
  }

  // n must be above zero, as it is a divisor; callers that pick from a list check that it is not
  // empty first.
  int below(int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  double seconds(int frames) const { return frames * frameTime; }
  const std::string& scene() const { return engine.scenes().activeName(); }
  UiSystem* ui() const { return engine.system<UiSystem>(); }
  Input* input() const { return engine.system<Input>(); }

  void note(const std::string& what) {
    actions.push_back("frame " + std::to_string(frame) + " " + scene() + ": " + what);
    if (actions.size() > kActionsKept) actions.pop_front();
    ++report.actions;
  }

  // Controls a press at their centre would reach now.
  std::vector<GameObject*> pressable() const {
    // The pointers hold only until the next engine frame, which may destroy the objects; take the
    // list afresh each time.
    std::vector<GameObject*> out;
    UiSystem* system = ui();
    if (!system) return out;
    for (Selectable* s : system->navigation().reachable()) {
      if (!s->interactable() || !s->isActiveAndEnabled()) continue;
      GameObject& o = s->gameObject();
      if (endsTheGame(o) || system->controlAt(system->screenCentre(o)) != s) continue;
      out.push_back(&o);
    }
    return out;
  }

  // Releases through the object first and falls back to the point of the press if that fails.
  // headHome() relies on this at each step to lift the key pressed in the step before, since
  // play() and its timed releases do not run during a trip.
  void letGo() {
    if (heldControl) {
      UiSystem* system = ui();
      const GameObject* o = heldControl->object.get();
      if (system && !(o && system->releaseObject(*o)))
        system->release(heldControl->at.x, heldControl->at.y);
      heldControl.reset();
    }
    if (heldKey) {
      if (Input* in = input()) in->releaseKey(heldKey->first);
      heldKey.reset();
    }
  }

  void pressKey(const std::string& key, int holdFrames) {
    Input* in = input();
    if (!in) return;
    // Return confirms the focused control: never the exit panel's QUIT.
    if (key == "return" || key == "space")
      if (UiSystem* system = ui())
        if (Selectable* f = system->navigation().focused(); f && endsTheGame(f->gameObject()))
          return;
    // heldKey has room for one key, so the former must go up first or nothing would release it.
    // This ends a held control too.
    if (heldKey) letGo();
    in->pressKey(key);
    heldKey = {key, frame + holdFrames};
    note("key " + key + " for " + std::to_string(holdFrames) + " frames");
  }

  void click(GameObject& o) {
    ui()->clickObject(o);
    note("click " + o.path());
  }

  void play() {
    // The releases come before the idle test, so they happen on time in frames that do nothing
    // else.
    if (heldControl && frame >= heldControl->until) letGo();
    if (heldKey && frame >= heldKey->second) {
      input()->releaseKey(heldKey->first);
      heldKey.reset();
    }
    if (idle-- > 0) return;
    idle = between(1, 30);
    // Out of 100: 45 click, 12 hold, 18 press a key, 5 tilt, 20 wait. With nothing pressable, or
    // for a hold while another is on, the pick falls through to the key branch.
    const int pick = below(100);
    std::vector<GameObject*> controls = pressable();
    // Mostly onwards: the way back comes up often enough by itself.
    std::vector<GameObject*> onwards;
    for (GameObject* o : controls)
      if (homeRank(*o) == 4) onwards.push_back(o);
    // Three times in four the choice narrows to the onward controls; otherwise the ways back stay
    // in it.
    if (!onwards.empty() && below(4) != 0) controls = onwards;
    if (pick < 45 && !controls.empty()) {
      click(*controls[static_cast<size_t>(below(static_cast<int>(controls.size())))]);
    } else if (pick < 57 && !controls.empty() && !heldControl) {
      GameObject& o = *controls[static_cast<size_t>(below(static_cast<int>(controls.size())))];
      const int frames = between(10, 240);
      heldControl = HeldControl{Ref<const GameObject>(&o), ui()->screenCentre(o), frame + frames};
      ui()->holdObject(o);
      note("hold " + o.path() + " for " + std::to_string(frames) + " frames");
    } else if (pick < 75) {
      pressKey(std::string(kKeys[static_cast<size_t>(below(kKeys.size()))]),
               below(3) == 0 ? between(10, 200) : 1);
    } else if (pick < 80) {
      if (Input* in = input()) {
        // Only x changes, to between -1.00 and 1.00, and the tilt stays until the next one:
        // letGo() does not level it.
        Vector3 g = in->acceleration();
        g.x = static_cast<float>(between(-100, 100)) / 100.f;
        in->setAccelerometer(g);
        char buf[32];
        std::snprintf(buf, sizeof buf, "tilt %.2f", static_cast<double>(g.x));
        note(buf);
      }
    } else {
      idle = between(5, 120);
      note("wait " + std::to_string(idle) + " frames");
    }
  }

  // One step of the way home, every half second of the trip.
  void headHome() {
    // homeSince must be set here, as it is read below without a test. Steps fall on frames 0, 30,
    // 60 of the trip.
    if (homeSince && (frame - *homeSince) % 30 != 0) return;
    letGo();
    std::vector<GameObject*> controls = pressable();
    // Past half the allowed time any control will do; until then Escape stands in when none hints
    // at a way back.
    const bool stuck = seconds(frame - *homeSince) > kWayHomeSeconds / 2;
    // 5 is above every rank, so with no controls the choice stays empty and Escape is pressed.
    // Given "Play", "Close" and "Back", best is 1 and only "Back" is left.
    int best = 5;
    for (GameObject* o : controls) best = std::min(best, homeRank(*o));
    std::vector<GameObject*> choice;
    for (GameObject* o : controls)
      if (homeRank(*o) == best || (stuck && best == 4)) choice.push_back(o);
    if (choice.empty() || below(5) == 0 || (best == 4 && !stuck)) {
      pressKey("escape", 1);
      return;
    }
    click(*choice[static_cast<size_t>(below(static_cast<int>(choice.size())))]);
  }

  // `before`: the scene the frame began in (a press may buy, and another
  // leave the garage, in one frame).
  std::string check(const std::string& before) {
    // Returns the first broken rule, or an empty string. Locks are judged before coins, since an
    // unlock found there is what explains a purchase.
    if (!engine.running()) return "the game quit";
    if (scene().empty()) return "no scene is active";
    Preferences& prefs = engine.prefs();
    const int nowCoins = prefs.getInt(keys::kTotalCoins);
    bool purchaseUnlock = false;
    for (size_t i = 0; i < locks.size(); ++i) {
      const int v = prefs.getInt(locks[i]);
      if (v == lockValues[i]) continue;
      if (v != keys::kUnlocked)
        return "the lock " + locks[i] + " was set to " + std::to_string(v) + " (from " +
               std::to_string(lockValues[i]) + ")";
      if (isPurchaseLock(locks[i])) purchaseUnlock = true;
      // The new value becomes the one to compare with, so a change is judged once and a later
      // relock fails.
      lockValues[i] = v;
    }
    if (nowCoins < 0) return "the coin balance is negative: " + std::to_string(nowCoins);
    const int delta = nowCoins - coins;
    if (delta != 0) {
      auto in = [&](auto is) { return is(before) || is(scene()); };
      // Three coins taken in one frame change the balance by 3 times kCoinValue, hence the
      // remainder test. The reward must match exactly, and a purchase needs its unlock in this
      // same frame.
      const bool pickup = delta > 0 && delta % CoinsCollectable::kCoinValue == 0 &&
                          in([](const std::string& s) { return isLevelScene(s); });
      const bool reward =
          delta == MainMenu::kFreeCoins && in([](const std::string& s) { return s == "Menu"; });
      const bool purchase = delta < 0 && purchaseUnlock && in(isGarage);
      if (!pickup && !reward && !purchase)
        return "the coin balance went from " + std::to_string(coins) + " to " +
               std::to_string(nowCoins) + " with no pickup, purchase or reward";
      coins = nowCoins;
    }
    if (GameManager* gm = GameManager::instance.get()) {
      const GameObject* complete = gm->LevelCompletepanel.get();
      const GameObject* fail = gm->LevelFailedPanel.get();
      if (complete && fail && complete->activeInHierarchy() && fail->activeInHierarchy())
        return "the complete and the fail panels are both up";
    }
    World& world = engine.world();
    card.track(world.find("HouseAdCard"), frameTime);
    GameObject* breakPanel = world.find("AdBreak");
    adBreak.track(breakPanel ? breakPanel : world.find("AdBreakOpenAd"), frameTime);
    char buf[128];
    if (card.seconds > kCardSeconds + kAdvertGraceSeconds) {
      std::snprintf(buf, sizeof buf, "an advert card has been up for %.1f s", card.seconds);
      return buf;
    }
    if (adBreak.seconds > kBreakSeconds + kAdvertGraceSeconds) {
      std::snprintf(buf, sizeof buf, "an advert-break panel has been up for %.1f s",
                    adBreak.seconds);
      return buf;
    }
    if (homeSince) {
      // Arrival is tested before the time limit, so reaching Menu in the very frame the time runs
      // out still counts. A trip begun in Menu ends at once if its first step stays there.
      if (scene() == "Menu") {
        homeSince.reset();
        ++report.tripsHome;
        note("home");
      } else if (seconds(frame - *homeSince) > kWayHomeSeconds) {
        return "no way back to Menu was found within 30 s";
      }
    }
    return {};
  }
};

nlohmann::json monkeyJson(const MonkeyReport& r) {
  nlohmann::json j{{"monkey", r.seed},        {"frames", r.frames},   {"ok", r.ok},
                   {"scenes", r.sceneFrames}, {"actions", r.actions}, {"tripsHome", r.tripsHome}};
  if (!r.ok) {
    j["failed"] = r.failure;
    j["lastActions"] = r.lastActions;
  }
  return j;
}

Monkey::Monkey(Engine& engine, uint64_t seed, double frameTime)
    : engine_(engine), seed_(seed), frameTime_(frameTime) {}

MonkeyReport Monkey::run(int frames) {
  State s(engine_, seed_, frameTime_);
  // The starting values must be read before the first frame: whatever the preferences hold now is
  // accepted, and only later changes are judged.
  s.locks = lockKeys();
  for (const std::string& key : s.locks) s.lockValues.push_back(engine_.prefs().getInt(key));
  s.coins = engine_.prefs().getInt(keys::kTotalCoins);
  s.nextTripHome = s.between(1500, 4000);
  for (s.frame = 0; s.frame < frames; ++s.frame) {
    // The next trip is timed from this one's start and waits while a trip is on, so it may begin
    // as soon as a long one ends.
    if (!s.homeSince && s.frame >= s.nextTripHome) {
      s.homeSince = s.frame;
      s.nextTripHome = s.frame + s.between(1500, 4000);
      s.note("head home");
    }
    if (s.homeSince)
      s.headHome();
    else
      s.play();
    // A copy, because scene() returns a reference that could show the new scene after the frame.
    const std::string before = s.scene();
    engine_.frame(frameTime_);
    ++s.report.sceneFrames[s.scene()];
    if (std::string broken = s.check(before); !broken.empty()) {
      s.report.ok = false;
      s.report.failure = "frame " + std::to_string(s.frame) + " in " + s.scene() + ": " + broken;
      // The break skips the loop's own increment: a failure in frame 9 must report 10 frames run.
      ++s.frame;
      break;
    }
  }
  // The engine outlives the run, so no key or control may stay pressed in it.
  s.letGo();
  s.report.frames = s.frame;
  s.report.lastActions.assign(s.actions.begin(), s.actions.end());
  return s.report;
}

}  // namespace rr
