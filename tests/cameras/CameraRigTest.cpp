/*
 * Checks the built camera rig and its trigger volumes, first by structure and behaviour without a
 * picture, then by rendering. The headless tests read the hierarchy, run the animator and cast a
 * ray through the volumes. The rendered test drives a red box past a blue column, takes two
 * pictures and compares where the colours lie across them. In both settings the follow camera
 * looks for its bike a moment after the start, so the tests simulate 0.15 s before they rely on
 * its target or replace it.
 */
#include <filesystem>

#include "cameras/CameraFixture.h"
#include "content/CameraRig.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"

namespace rr::test {
namespace {

using CameraRigTest = CameraFixture;

// The rig satisfies both readers: the follow camera (own camera, childCamera
// below the root) and the crash camera (mainCamera → child 0 → child 0 camera).
TEST_F(CameraRigTest, HierarchyServesTheFollowAndTheCrashCamera) {
  // The bike has to exist before the simulation below, because the follow camera reaches its
  // target through the session controller that spawnBike sets up.
  Bike bike = spawnBike({0, 1, 0});
  GameObject& rig = buildCameraRig(world());
  EXPECT_EQ(rig.name(), "Main Camera");
  auto* follow = rig.getComponent<SmoothFollow>();
  ASSERT_NE(follow, nullptr);
  auto* animator = rig.getComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->hasParameter("cam"));
  EXPECT_GE(animator->layerCount(), 2);

  // The chain is checked link by link, since each step dereferences the one before.
  Transform* holder = rig.transform().child(0);
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->child(0), nullptr);
  Camera* picture = holder->child(0)->gameObject().getComponent<Camera>();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(follow->childCamera.get(), picture);
  EXPECT_EQ(Camera::main(world()), picture);

  // Long enough for the delayed lookup: the root's own camera goes off, the child's draws the
  // picture, and the bike's body becomes the target.
  simulate(0.15);
  EXPECT_FALSE(rig.getComponent<Camera>()->enabled());
  EXPECT_TRUE(picture->enabled());
  EXPECT_EQ(follow->target.get(), bike.body);
}

TEST_F(CameraRigTest, CamBoolMovesTheHolderAndLeavesItFreeOtherwise) {
  // Without this system nothing would play the animator, and the first half of the test would pass
  // without proving anything.
  engine().addSystem(std::make_unique<AnimationSystem>(engine()));
  GameObject& rig = buildCameraRig(world());
  Transform& holder = *rig.transform().child(0);
  const Vector3 rest = holder.localPosition();
  auto& animator = *rig.getComponent<Animator>();

  // Nothing animates the holder while "cam" is off: the crash camera may pull it in.
  step();
  // Stands for the crash camera's pull; an animation still writing the holder would overwrite it
  // during the next half second.
  holder.setLocalPosition(Vector3::zero());
  simulate(0.5);
  EXPECT_TRUE(approxEqual(holder.localPosition(), Vector3::zero()));

  // Back to rest first, because both the raised view and the return are measured from there.
  holder.setLocalPosition(rest);
  animator.setBool("cam", true);
  simulate(1.2);
  const Vector3 camView = holder.localPosition();
  EXPECT_GT(camView.y, rest.y + 1);
  EXPECT_LT(camView.z, rest.z - 1);
  animator.setBool("cam", false);
  simulate(1.5);
  EXPECT_TRUE(approxEqual(holder.localPosition(), rest, 1e-3f));
}

TEST_F(CameraRigTest, VolumesAreTaggedTriggersTheWheelRaysIgnore) {
  const CameraVolume v{.position = {3, 2, 0}};
  GameObject* volumes[] = {&buildZoomOutVolume(world(), v), &buildZoomInVolume(world(), v),
                           &buildSwitchTargetVolume(world(), v, true), &buildDistanceIncreaserVolume(world(), v),
                           &buildCompleteCameraVolume(world(), v, nullptr)};
  // Matched by index with the volumes above, so the two lists must keep the same order.
  const char* tags[] = {"ZoomOut", "ZoomIn", kCameraVolumeTag, kCameraVolumeTag, kCameraVolumeTag};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(volumes[i]->name());
    EXPECT_EQ(volumes[i]->tag(), tags[i]);
    EXPECT_EQ(volumes[i]->layer(), layer::kIgnoreRaycast);
    auto* box = volumes[i]->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
  }
  step();
  // The ray runs from y 10 down to −10 at x 3, through the shared centre at y 2. Its mask drops
  // only the ignore-raycast layer.
  EXPECT_FALSE(physics().raycast({3, 10, 0}, {0, -1, 0}, 20, ~0u & ~(1u << layer::kIgnoreRaycast)).has_value());
}

// Drives a box along +x at a steady speed.
class Drive : public Behaviour {
 public:
  float speed = 5;
  void onFrame() override { transform().translate({speed * time().deltaTime(), 0, 0}, Space::kWorld); }
};

std::shared_ptr<Material> plain(Color c) {
  auto m = std::make_shared<Material>("Lit");
  m->setColor(c);
  return m;
}

// With no matching pixel x stays 0, which looks like the left edge, so check count before using
// it.
struct Blob {
  int count = 0;
  float x = 0;  // centroid column
};

template <class Pred>
Blob find(const Image& img, Pred matches) {
  Blob b;
  // A double, because a float stops holding every whole number above about 16.7 million, and
  // 40,000 pixels around column 500 already add up to 20 million.
  double sum = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (matches(img.at(x, y))) {
        ++b.count;
        sum += x;
      }
  if (b.count) b.x = static_cast<float>(sum / b.count);
  return b;
}

bool isRed(Color c) { return c.r > 0.25f && c.r > 2.5f * c.g && c.r > 2.5f * c.b; }
bool isBlue(Color c) { return c.b > 0.25f && c.b > 2.f * c.r && c.b > 1.4f * c.g; }

using CameraRigScreenshotTest = RenderFixture;

// The rig trails the bike from the side: the bike stays near the middle of the
// picture while the scenery streams right to left (the bike crosses the world
// left to right, seen from −z).
TEST_F(CameraRigScreenshotTest, TrailsTheTargetFromTheSide) {
  GameObject& sun = world().create("Sun");
  sun.transform().setEulerAngles({50, -30, 0});
  sun.addComponent<Light>();
  GameObject& floorObj = world().create("Floor");
  floorObj.transform().setPosition({20, 0, 0});
  floorObj.addComponent<MeshRenderer>(Mesh::plane(120, 60, 4), plain(Color::hex(0x8a9a7a)));
  GameObject& marker = world().create("Marker");
  // At 5 units per second the bike is near x 2.5 for the first picture (0.5 s) and near x 10 for
  // the second (2 s), so it passes this column at x 4 in between. At z 2 the column stands beyond
  // the bike's path and cannot hide it.
  marker.transform().setPosition({4, 1.5f, 2});
  marker.addComponent<MeshRenderer>(Mesh::cylinder(0.4f, 3), plain(Color::hex(0x2050e0)));
  GameObject& bike = world().create("Bike");
  bike.transform().setPosition({0, 0.6f, 0});
  bike.addComponent<MeshRenderer>(Mesh::box({1.8f, 1.2f, 0.6f}), plain(Color::hex(0xe02020)));
  bike.addComponent<Drive>();

  GameObject& rig = buildCameraRig(world(), {.position = {0, 5, -10}, .distance = 10, .height = 3});
  auto& follow = *rig.getComponent<SmoothFollow>();
  simulate(0.15);  // "cam" ran and found no bike: follow the stand-in
  follow.target = &bike;

  const auto dir = std::filesystem::path(RR_TEST_TOOLS_DIR);
  simulate(0.35);
  const Image early = frame();
  // Saved before the checks, so a failing run still leaves its pictures to look at.
  savePng(dir / "camera_rig_early.png", early);
  simulate(1.5);
  const Image late = frame();
  savePng(dir / "camera_rig_late.png", late);

  const Blob bikeEarly = find(early, isRed), bikeLate = find(late, isRed);
  const Blob markerEarly = find(early, isBlue), markerLate = find(late, isBlue);
  ASSERT_GT(bikeEarly.count, 50);
  ASSERT_GT(bikeLate.count, 50);
  ASSERT_GT(markerEarly.count, 50);
  // Needed for the last comparison of columns: a marker out of the picture would have x 0 and
  // count as left of the bike.
  ASSERT_GT(markerLate.count, 50);
  EXPECT_NEAR(bikeEarly.x, kWidth / 2.f, kWidth * 0.15f);
  EXPECT_NEAR(bikeLate.x, kWidth / 2.f, kWidth * 0.15f);
  EXPECT_GT(markerEarly.x, bikeEarly.x);  // the marker still ahead, on the right
  EXPECT_LT(markerLate.x, bikeLate.x);    // passed: now behind, on the left
  // The bike stays at z 0, so the camera must be beyond z −5, on the side from which +x runs to
  // the right.
  EXPECT_LT(follow.childCamera->transform().position().z, bike.transform().position().z - 5);
}

}  // namespace
}  // namespace rr::test
