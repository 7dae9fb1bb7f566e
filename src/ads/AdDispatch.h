#pragma once
// What happens once an advert is over: the continuation of each code stored
// under "InterstialAdType" and the payout of each code stored under
// "RewardedVideoType". A code without an action (outside the tables, or
// whose target screen is not built yet) does nothing.
//
// Screens that own a target register their codes in standard(), so every
// manager of the run dispatches the same way.

#include <functional>
#include <map>

namespace rr {

class Engine;

class AdDispatch {
 public:
  using Action = std::function<void(Engine&)>;

  // Continuations 0 (the menu's exit confirmation), 1 (the chosen
  // environment's level scene), 2 ("Garage"), 3 ("LevelModes"), 4 (the pause
  // panel), 5 (the time-out fail panel), 6 (the fail panel) and 7 (the
  // complete panel); payouts 0 (the menu's free coins), 1 (skip to the next
  // stage), 2 (extra time), 3 (the selection screen's stage unlock) and 4
  // (its mode unlock). A target screen that is not live does nothing.
  static AdDispatch standard();

  void setContinuation(int code, Action action) { continuations_[code] = std::move(action); }
  void setPayout(int code, Action action) { payouts_[code] = std::move(action); }

  // False, and nothing happens, for a code without an action.
  bool runContinuation(int code, Engine& engine) const { return run(continuations_, code, engine); }
  bool runPayout(int code, Engine& engine) const { return run(payouts_, code, engine); }

 private:
  static bool run(const std::map<int, Action>& table, int code, Engine& engine);

  std::map<int, Action> continuations_;
  std::map<int, Action> payouts_;
};

}  // namespace rr
