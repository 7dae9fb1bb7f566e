// The mirror surface, drawn offscreen: reflected objects land where the
// reflection matrix puts them, nothing below the surface shows, every viewing
// camera gets its own reflection camera and no pass runs inside another.

#include "props/PlanarRealtimeReflection.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlareLayer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture.h"

namespace rr::test {
namespace {

// The background is pure blue and no box colour has any blue in it, so a missing reflection cannot
// pass for a box.
constexpr Color kBackground{0, 0, 1};
constexpr Color kRed{1, 0, 0};
constexpr Color kYellow{1, 1, 0};
constexpr Color kGreen{0, 1, 0};

// A 20 × 20 m mirror at y = 0 (a 10 m plane scaled by 2), a red and a yellow
// box above it, a green one below it, and a camera looking down at them.
class ReflectionTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself.
    // The pointers below then stay null, which does no harm because a skipped test's body does not
    // run.
    if (IsSkipped()) return;
    camera_ = &addCamera("Main", {0, 3, -6}, {20, 0, 0});
    GameObject& m = world().create("Mirror");
    // Reflection cameras leave the water layer out of their culling mask, so the mirror does not
    // appear in its own picture.
    m.setLayer(layer::kWater);
    m.transform().setLocalScale({2, 1, 2});
    material_ = std::make_shared<Material>("Reflective");
    material_->setFloat("_ReflectionStrength", 1);
    m.addComponent<MeshRenderer>(Mesh::plane(10, 10, 1), material_);
    mirror_ = &m.addComponent<PlanarRealtimeReflection>();
    mirror_->m_TextureResolution = 512;
    // The boxes differ in side and height on purpose: a picture flipped left to right or top to
    // bottom would put the wrong colour at a sampled point. With a side of 0.8 the red box spans y
    // 0.3 to 1.1 and the yellow one 1.2 to 2.0, while the green one, from -1.7 to -0.9, lies
    // wholly under the surface.
    red_ = &box("Red", {-1.2f, 0.7f, 2}, kRed);
    yellow_ = &box("Yellow", {1.2f, 1.6f, 2}, kYellow);
    green_ = &box("Green", {0, -1.3f, 2}, kGreen);
  }

  Camera& addCamera(const std::string& name, Vector3 at, Vector3 euler) {
    GameObject& o = world().create(name);
    o.transform().setPosition(at);
    o.transform().setEulerAngles(euler);
    Camera& c = o.addComponent<Camera>();
    c.clearFlags = CameraClear::kSolidColor;
    c.backgroundColor = kBackground;
    return c;
  }
  GameObject& box(const std::string& name, Vector3 at, Color c) {
    GameObject& o = world().create(name);
    o.transform().setPosition(at);
    o.transform().setLocalScale(Vector3::one() * 0.8f);
    o.addComponent<MeshRenderer>(Mesh::box(), Material::unlit(c));
    return o;
  }

  // Where `cam` sees the mirror image of `p`, as the reflection matrix says.
  static Vector3 mirrorPoint(Vector3 p) {
    Matrix4 r(1.f);
    // The plane is given as normal and distance, here straight up through the origin, so only y
    // changes sign: the red box's centre (-1.2, 0.7, 2) goes to (-1.2, -0.7, 2).
    PlanarRealtimeReflection::CalculateReflectionMatrix(r, {0, 1, 0, 0});
    return transformPoint(r, p);
  }
  static Color pixelAt(const Image& image, const Camera& cam, Vector3 world) {
    const Vector3 s = cam.worldToScreenPoint(world);
    EXPECT_TRUE(s.x >= 0 && s.x < image.width && s.y >= 0 && s.y < image.height) << "off the picture";
    // Screen y counts up from the bottom while image rows count down from the top, hence the flip:
    // with 144 rows, a y of 0.5 reads row 143.
    return image.at(static_cast<int>(s.x), image.height - 1 - static_cast<int>(s.y));
  }
  static bool near(Color a, Color b) { return colorDistance(a, b) < 0.12f; }

  // The world owns the objects behind these raw pointers. SetUp fills them anew for each test, and
  // they hold only while their objects live.
  Camera* camera_ = nullptr;
  std::shared_ptr<Material> material_;
  PlanarRealtimeReflection* mirror_ = nullptr;
  GameObject* red_ = nullptr;
  GameObject* yellow_ = nullptr;
  GameObject* green_ = nullptr;
};

TEST_F(ReflectionTest, ObjectsAboveAppearWhereTheReflectionMatrixPutsThemAndNothingBelowLeaks) {
  const Image image = frame();
  EXPECT_TRUE(near(pixelAt(image, *camera_, mirrorPoint(red_->transform().position())), kRed));
  EXPECT_TRUE(near(pixelAt(image, *camera_, mirrorPoint(yellow_->transform().position())), kYellow))
      << "upright objects stay on their own side: left stays left, higher goes lower";
  // The mirror image of the green box would fall here if the pass did not clip at the surface.
  const Color underneath = pixelAt(image, *camera_, mirrorPoint(green_->transform().position()));
  // The sampled point is (0, 1.3, 2). The line of sight from the camera at (0, 3, -6) drops 1.7 m
  // over 8 m and meets the floor near z = 8.1, still on the mirror, which ends at z = 10. The
  // pixel therefore shows what the reflection pass drew, and passes between the red and the yellow
  // box.
  EXPECT_TRUE(near(underneath, kBackground)) << "saw " << underneath.r << ", " << underneath.g << ", "
                                             << underneath.b;
  EXPECT_FALSE(PlanarRealtimeReflection::s_InsideRendering);
  // The light count and the culling direction belong to the whole renderer, so a value left behind
  // by the reflection pass would change every later pass too.
  EXPECT_EQ(renderer().settings().pixelLightCount, 4) << "restored after the pass";
  EXPECT_FALSE(renderer().invertCulling());
  // One camera is the view and the other its reflection pass.
  EXPECT_EQ(renderer().stats().cameras, 2);
}

// Records the per-pixel light count each pass that draws its object runs with.
class LightProbe : public Behaviour {
 public:
  std::vector<int> counts;
  // The hook runs once for each pass that draws the object, so the list holds one entry per pass,
  // in the order of the passes.
  void onAboutToBeDrawn() override { counts.push_back(Renderer::of(engine())->settings().pixelLightCount); }
};

TEST_F(ReflectionTest, ThePassRunsWithoutPerPixelLightsUnlessAskedTo) {
  LightProbe& probe = red_->addComponent<LightProbe>();
  for (const bool disable : {true, false}) {
    mirror_->m_DisablePixelLights = disable;
    // Cleared in each round so that the list covers a single frame: {0, 4} with the lights off and
    // {4, 4} with them kept. The closing 4 shows that the view's own pass gets the setting back.
    probe.counts.clear();
    step();
    // The mirror's hook runs before the box's in the view's pass, so the reflection pass comes first.
    EXPECT_EQ(probe.counts, (std::vector<int>{disable ? 0 : 4, 4})) << (disable ? "off" : "kept");
  }
}

TEST_F(ReflectionTest, EachViewingCameraGetsOneHiddenReflectionCameraOfItsOwn) {
  Camera& second = addCamera("Second", {2, 4, -5}, {30, -10, 0});
  // A target of its own keeps this view off the screen, so the two pictures can be read separately
  // after the same frame.
  second.targetTexture = std::make_shared<RenderTexture>(256, 144);
  // The higher depth draws this view after the main camera, so its reflection camera becomes entry
  // 1 of the list, which the checks below rely on.
  second.depth = 1;
  second.clearFlags = CameraClear::kSkybox;
  auto sky = std::make_shared<Material>("Sky");
  second.gameObject().addComponent<Skybox>().material = sky;

  for (int frameNo = 0; frameNo < 2; ++frameNo) {
    step();
    EXPECT_EQ(renderer().stats().cameras, 4) << "two views, two reflection passes";
    // An assertion that ends the test, because entry 1 is indexed further down. The second round
    // of the loop shows that the next frame reuses the cameras instead of adding more.
    ASSERT_EQ(mirror_->m_ReflectionCameras.size(), 2u) << "made once, kept";
  }
  for (const auto& [view, reflection] : mirror_->m_ReflectionCameras) {
    ASSERT_TRUE(view && reflection);
    GameObject& o = reflection->gameObject();
    EXPECT_EQ(o.name(), "Surface Refl Camera id" + std::to_string(mirror_->instanceId()) + " for " +
                            std::to_string(view->instanceId()));
    // A lookup by name must not return the helper object, although it lives in the same world.
    EXPECT_EQ(world().find(o.name()), nullptr) << "hidden from lookups";
    EXPECT_EQ(o.hideFlags(), HideFlags::kHideAndDontSave);
    EXPECT_FALSE(reflection->enabled()) << "drawn by hand only";
    EXPECT_NE(o.getComponent<LensFlareLayer>(), nullptr);
    EXPECT_EQ(reflection->cullingMask & (1u << layer::kWater), 0u);
    ASSERT_NE(o.getComponent<Skybox>(), nullptr);
  }
  const Skybox& copied = *mirror_->m_ReflectionCameras[1].second->gameObject().getComponent<Skybox>();
  EXPECT_TRUE(copied.enabled());
  EXPECT_EQ(copied.material, sky) << "the sky of the view it stands in for";

  // Each view sees the reflection from its own place.
  const Image own = readRenderTexture(*second.targetTexture);
  EXPECT_TRUE(near(pixelAt(own, second, mirrorPoint(red_->transform().position())), kRed));
  EXPECT_TRUE(near(pixelAt(readScreen(kWidth, kHeight), *camera_, mirrorPoint(red_->transform().position())),
                   kRed));

  // A view that goes away takes its reflection camera with it at the next pass.
  Ref<Camera> gone = mirror_->m_ReflectionCameras[1].second;
  world().destroyImmediate(second.gameObject());
  // The list is cleaned up while a pass runs, so a frame has to be drawn between destroying the
  // view and checking.
  step();
  EXPECT_EQ(mirror_->m_ReflectionCameras.size(), 1u);
  EXPECT_FALSE(gone);
}

TEST_F(ReflectionTest, ASurfaceSeenInsideAnotherReflectionSkipsItsOwnPassThere) {
  // An upright mirror at the far end, on an ordinary layer, so the floor's pass draws it.
  GameObject& wall = world().create("Wall");
  wall.transform().setPosition({0, 2, 8});
  // A pitch of -90 degrees turns the plane's upward normal towards -z, facing the camera.
  wall.transform().setEulerAngles({-90, 0, 0});
  auto glass = std::make_shared<Material>("Reflective");
  glass->setFloat("_ReflectionStrength", 0.8f);
  wall.addComponent<MeshRenderer>(Mesh::plane(4, 4, 1), glass);
  PlanarRealtimeReflection& upright = wall.addComponent<PlanarRealtimeReflection>();
  upright.m_TextureResolution = 128;
  for (int i = 0; i < 3; ++i) {
    step();
    // The floor is on the water layer and so is missing from the wall's pass, but the wall does
    // appear in the floor's pass. If it started a pass of its own there, the count would rise
    // above 3.
    EXPECT_EQ(renderer().stats().cameras, 3) << "the view and one pass per surface, none nested";
  }
  // The wall holds one entry, for the main view. An entry for the floor's reflection camera would
  // mean that it had begun to prepare a nested pass.
  EXPECT_EQ(upright.m_ReflectionCameras.size(), 1u) << "no reflection camera for the floor's";
  EXPECT_EQ(mirror_->m_ReflectionCameras.size(), 1u);
  EXPECT_FALSE(PlanarRealtimeReflection::s_InsideRendering);
}

TEST_F(ReflectionTest, ChangingTheResolutionRecreatesTheTexture) {
  mirror_->m_TextureResolution = 256;
  step();
  // A weak pointer watches the texture without keeping it alive. A shared one would make the later
  // check for its release fail.
  std::weak_ptr<RenderTexture> first = mirror_->m_ReflectionTexture;
  ASSERT_FALSE(first.expired());
  EXPECT_EQ(first.lock()->width(), 256);
  EXPECT_EQ(first.lock()->name, "__SurfaceReflection" + std::to_string(first.lock()->instanceId()));
  EXPECT_EQ(material_->getTexture("_ReflectionTex"), first.lock());
  step();
  EXPECT_EQ(mirror_->m_ReflectionTexture, first.lock()) << "kept while the setting stays";

  mirror_->m_TextureResolution = 128;
  step();
  // Expiry shows that both holders have let go: the component's field and the material's
  // _ReflectionTex slot.
  EXPECT_TRUE(first.expired()) << "the old texture is freed";
  ASSERT_TRUE(mirror_->m_ReflectionTexture);
  EXPECT_EQ(mirror_->m_ReflectionTexture->width(), 128);
  EXPECT_EQ(material_->getTexture("_ReflectionTex"), mirror_->m_ReflectionTexture);

  // Zero lies below the lowest allowed size, so the texture is made at 16 and the log names both
  // the refused and the used value.
  mirror_->m_TextureResolution = 0;
  step();
  EXPECT_EQ(mirror_->m_ReflectionTexture->width(), 16) << "a setting out of range is clamped";
  EXPECT_TRUE(log().contains(
      "PlanarRealtimeReflection on 'Mirror': m_TextureResolution 0 is outside 16 to 4096; using 16"));
}

TEST_F(ReflectionTest, DisablingFreesTheTextureAndTheCamerasAndEnablingBringsThemBack) {
  const Vector3 redImage = mirrorPoint(red_->transform().position());
  step();
  // The camera reference and the weak texture pointer are taken while the mirror is still on,
  // since switching it off empties the fields they come from.
  Ref<Camera> reflection = mirror_->m_ReflectionCameras.at(0).second;
  std::weak_ptr<RenderTexture> texture = mirror_->m_ReflectionTexture;

  mirror_->setEnabled(false);
  // No frame runs between switching off and these checks, so the clean-up has to happen inside
  // setEnabled itself.
  EXPECT_FALSE(reflection) << "its object destroyed at once";
  EXPECT_TRUE(mirror_->m_ReflectionCameras.empty());
  EXPECT_FALSE(mirror_->m_ReflectionTexture);
  EXPECT_TRUE(texture.expired());
  // The material outlives the component's texture, so its slot must be emptied as well or the
  // surface would keep showing the last picture.
  EXPECT_EQ(material_->getTexture("_ReflectionTex"), nullptr);
  const Image plain = frame();
  EXPECT_EQ(renderer().stats().cameras, 1);
  EXPECT_FALSE(near(pixelAt(plain, *camera_, redImage), kRed)) << "no stale picture";

  mirror_->setEnabled(true);
  const Image again = frame();
  EXPECT_EQ(renderer().stats().cameras, 2);
  EXPECT_TRUE(near(pixelAt(again, *camera_, redImage), kRed));
}

TEST_F(ReflectionTest, OnlyTheChosenLayersAreReflectedAndWaterNever) {
  constexpr int kProps = 3;
  struct Case {
    const char* what;
    // One bit per layer: for layer 3, 1u << 3 chooses only that layer and its complement chooses
    // all the others. The last case sets every bit and still expects no reflection, because water
    // is left out whatever the mask says.
    unsigned mask;
    int redLayer;
    bool reflected;
  };
  const Case cases[] = {
      {"every layer", ~0u, layer::kDefault, true},
      {"its layer left out", ~(1u << kProps), kProps, false},
      {"its layer chosen", 1u << kProps, kProps, true},
      {"on the water layer", ~0u, layer::kWater, false},
  };
  for (const Case& c : cases) {
    mirror_->m_ReflectLayers = c.mask;
    // Set in every round, because the layer from the round before stays on the box.
    red_->setLayer(c.redLayer);
    const Image image = frame();
    EXPECT_EQ(near(pixelAt(image, *camera_, mirrorPoint(red_->transform().position())), kRed), c.reflected)
        << c.what;
  }
}

TEST_F(ReflectionTest, TheClipOffsetAndNormalComeFromTheMeshOnlyWhenAsked) {
  // The plane's first vertex is its corner (−5, 0, −5), scaled by 2.
  const float corner = std::sqrt(2.f) * 10.f;
  struct Case {
    const char* what;
    bool fromMesh, inverted;
    float offset;
  };
  const Case cases[] = {
      {"neither", false, false, 0.07f},
      {"from the mesh", true, false, corner + 0.07f},
      {"inverted", false, true, 0.07f - corner},
      {"both: only the plain one", true, true, corner + 0.07f},
  };
  for (const Case& c : cases) {
    mirror_->m_BaseClipOffsetFromMesh = c.fromMesh;
    mirror_->m_BaseClipOffsetFromMeshInverted = c.inverted;
    step();
    EXPECT_NEAR(mirror_->m_finalClipPlaneOffset, c.offset, 1e-4f) << c.what;
  }
  mirror_->m_NormalsFromMesh = true;
  // The tilt makes the check count: the mesh's own normal is straight up, so a normal that was not
  // turned with the object would differ from up() by 10 degrees.
  mirror_->transform().setEulerAngles({0, 0, 10});
  step();
  EXPECT_TRUE(approxEqual(mirror_->m_calculatedNormal, mirror_->transform().up()))
      << "the mesh's first normal, turned with the object";
}

TEST(ReflectionMathTest, ObliqueProjectionPutsTheNearPlaneOnTheClipPlane) {
  const Matrix4 perspective = glm::perspective(1.f, 16.f / 9.f, 0.3f, 1000.f);
  // A tilted plane 2 m in front of the camera (camera space looks along −z), keeping the far side.
  const glm::vec3 n = glm::normalize(glm::vec3(0.f, 0.6f, -0.8f));
  // u and v are both square to n, so adding multiples of them to a point of the plane gives other
  // points of the same plane.
  const glm::vec3 u(1, 0, 0), v = glm::cross(n, u);
  Matrix4 oblique = perspective;
  // The plane is every p with dot(n, p) - 2 = 0. Its nearest point to the camera is 2n, which is
  // (0, 1.2, -1.6), and in this projection the near plane is where z / w equals -1.
  PlanarRealtimeReflection::CalculateObliqueMatrix(oblique, glm::vec4(n, -2.f));
  const glm::vec3 p0 = n * 2.f;
  for (const glm::vec3 p : {p0, p0 + u, p0 - v * 0.5f, p0 + u * 0.3f + v * 0.2f}) {
    const glm::vec4 c = oblique * glm::vec4(p, 1.f);
    EXPECT_NEAR(c.z / c.w, -1.f, 1e-3f) << "on the near plane";
  }
  // Going one unit along n makes the plane equation +1, the kept side; half a unit back makes it
  // -0.5, the clipped side.
  const glm::vec4 beyond = oblique * glm::vec4(p0 + n, 1.f);
  EXPECT_GT(beyond.z / beyond.w, -1.f) << "the far side is kept";
  const glm::vec4 before = oblique * glm::vec4(p0 - n * 0.5f, 1.f);
  EXPECT_LT(before.z / before.w, -1.f) << "the near side is clipped";
  EXPECT_EQ(PlanarRealtimeReflection::sgn(-3.f), -1.f);
  // Zero must give 0 and not 1, which a plain test for negative numbers would get wrong.
  EXPECT_EQ(PlanarRealtimeReflection::sgn(0.f), 0.f);
}

}  // namespace
}  // namespace rr::test
