#include "frontend/SplashMannager.h"

#include "ads/MyAdmobAds_Manager.h"
#include "frontend/MyMusicMannager.h"
#include "platform/core/SceneManager.h"

namespace rr {

void SplashMannager::onStart() {
  invoke("LoadingMainMenuFun", kSplashSeconds);
}

void SplashMannager::LoadingMainMenuFun() {
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get()) music->ChangeLevelMusics(4);
  // The advert manager goes on to "Menu" however the app-open advert ends,
  // also at once when there is no internet; without a manager nothing would.
  if (MyAdmobAds_Manager* adverts = MyAdmobAds_Manager::Instance.get())
    adverts->RequestAppOpenAd();
  else
    scenes().load("Menu");
}

}  // namespace rr
