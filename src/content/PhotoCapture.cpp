#include "content/PhotoCapture.h"

#include "platform/core/Engine.h"
#include "platform/render/Gl.h"
#include "platform/render/Screenshot.h"
#include "session/GameManager.h"

namespace rr {

Routine PhotoCapture::TakePhoto() {
  co_await wait::endOfFrame();  // the frame is drawn, not yet shown
  if (gl::contextGeneration() == 0) co_return;
  const Screen screen = engine().screen();
  GameManager::SavePhoto(os(), readScreen(screen.width, screen.height));
}

}  // namespace rr
