/*
 * Two steps schedule each other by name through invoke(), so the swap continues without a
 * per-frame check. onStart() runs the first step directly, which gives the press handler an
 * address before any delay has passed.
 */
#include "frontend/SponserUrls.h"

#include "platform/ads/AdsPlatform.h"
#include "platform/core/GameObject.h"
#include "platform/os/OsServices.h"
#include "platform/ui/Graphic.h"

namespace rr {

void SponserUrls::onStart() {
  ChangeOneFunction();
}

void SponserUrls::ChangeOneFunction() {
  ChangeURL = GameOneURL;
  if (UiImage* image = gameObject().getComponent<UiImage>()) image->sprite = GameOneImage;
  invoke("ChangeTwoFunction", TIME);
}

void SponserUrls::ChangeTwoFunction() {
  ChangeURL = GameTwoURL;
  if (UiImage* image = gameObject().getComponent<UiImage>()) image->sprite = GameTwoImage;
  invoke("ChangeOneFunction", TIME);
}

void SponserUrls::GameLinkBTnFunction() {
  if (!AdsPlatform::of(engine()).reachability().reachable()) return;
  os().openUrl(ChangeURL);
}

}  // namespace rr
