/*
 * Moves currentBike through the list with wrap-around and keeps slides and headings in step with
 * it. Both paging methods change the index first, since the helpers read it, then switch the
 * slides off before turning the current one on. Meanwhile onFrame() spins whichever model is
 * current.
 */
#include "garage/BikeRotate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "props/CarAnimation.h"

namespace rr {

namespace {

void switchSlide(GameObject* model, bool on) {
  if (!model) return;
  if (CarAnimation* slide = model->getComponent<CarAnimation>()) slide->setEnabled(on);
}

}  // namespace

void BikeRotate::declare(Operations<BikeRotate>& ops) {
  ops.add("Right", &BikeRotate::Right)
      .add("Left", &BikeRotate::Left)
      .add("DisableAll", &BikeRotate::DisableAll)
      .add("ActiveCurrentBike", &BikeRotate::ActiveCurrentBike);
}

GameObject* BikeRotate::current() const {
  // The index can be set by content, so it is checked here; callers treat nullptr as nothing to
  // show.
  if (currentBike < 0 || static_cast<size_t>(currentBike) >= bikes.size()) return nullptr;
  return bikes[static_cast<size_t>(currentBike)].get();
}

void BikeRotate::slideInCurrent() {
  switchSlide(current(), true);
}

void BikeRotate::onStart() {
  DisableAll();
  slideInCurrent();
  ActiveCurrentBike(currentBike);
}

void BikeRotate::onFrame() {
  if (GameObject* model = current())
    model->transform().rotate({0, rotateSpeed * time().deltaTime(), 0});
}

void BikeRotate::Right() {
  if (bikes.empty()) return;
  // With four models, 2 goes to 1 and 0 wraps to 3.
  currentBike = currentBike - 1 < 0 ? static_cast<int>(bikes.size()) - 1 : currentBike - 1;
  DisableAll();
  slideInCurrent();
  ActiveCurrentBike(currentBike);
}

void BikeRotate::Left() {
  if (bikes.empty()) return;
  // With four models, 3 wraps to 0.
  currentBike = currentBike + 1 >= static_cast<int>(bikes.size()) ? 0 : currentBike + 1;
  ActiveCurrentBike(currentBike);
  DisableAll();
  slideInCurrent();
}

void BikeRotate::DisableAll() {
  // Includes the current model, whose slide must go off before it can be replayed.
  for (const Ref<GameObject>& model : bikes) switchSlide(model.get(), false);
}

void BikeRotate::ActiveCurrentBike(int /*current*/) {
  // Compares with the member, so currentBike must already hold the new index when this runs.
  for (size_t i = 0; i < bikes.size(); ++i)
    if (static_cast<int>(i) != currentBike && bikes[i])
      bikes[i]->transform().setRotation(Quaternion::identity());
}

}  // namespace rr
