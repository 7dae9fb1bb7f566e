#pragma once
// The complete panel's photo button: at the end of the frame it reads the
// picture on screen and saves it as the player's photo of the stage
// (GameManager::SavePhoto, under the phone-like DCIM folder). Without a GL
// context nothing is drawn and nothing is saved.

#include "platform/core/Component.h"

namespace rr {

class PhotoCapture : public BehaviourOf<PhotoCapture> {
 public:
  static void declare(Operations<PhotoCapture>& ops) {
    ops.add("TakePhoto", &PhotoCapture::TakePhoto);
  }
  Routine TakePhoto();
};

}  // namespace rr
