#pragma once
// A rotating promotion of two other games on a button with an image: every
// `TIME` seconds the picture and the address a press opens swap between the
// two. A press opens the current address when the internet is reachable.

#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace rr {

struct Sprite;

class SponserUrls : public BehaviourOf<SponserUrls> {
 public:
  static void declare(Operations<SponserUrls>& ops) {
    ops.add("ChangeOneFunction", &SponserUrls::ChangeOneFunction)
        .add("ChangeTwoFunction", &SponserUrls::ChangeTwoFunction)
        .add("GameLinkBTnFunction", &SponserUrls::GameLinkBTnFunction);
  }

  std::string GameOneURL;
  std::string GameTwoURL;
  std::shared_ptr<Sprite> GameOneImage;
  std::shared_ptr<Sprite> GameTwoImage;
  float TIME = 3;  // seconds each game is shown
  std::string ChangeURL;

  void ChangeOneFunction();
  void ChangeTwoFunction();
  void GameLinkBTnFunction();

  void onStart() override;
};

}  // namespace rr
