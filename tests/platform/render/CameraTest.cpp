// Camera matrices in the game's left-handed world, and the drawing hooks.

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture.h"

namespace rr::test {
namespace {

// Checks how a camera maps world points to the screen, then which cameras draw in a frame and what
// the draw hooks see. The matrix tests need a world and a screen size but draw nothing. The
// drawing tests share a main camera, a box and a watcher on that box, which notes the current
// camera each time its hook runs. A test alters cameras or renderers, runs a frame, then reads the
// watcher's record or the pixels. The watcher's record grows from frame to frame, so expected
// counts are running totals unless a test clears it.
class CameraTest : public EngineFixture {
 protected:
  Camera& camera(Vector3 position, Vector3 euler = {}) {
    GameObject& o = world().create("Camera");
    o.transform().setPosition(position);
    o.transform().setEulerAngles(euler);
    return o.addComponent<Camera>();
  }
};

TEST_F(CameraTest, ProjectsWorldPointsAsTheLeftHandedWorldSeesThem) {
  struct Case {
    const char* what;
    // A yaw of 90 turns forward to +x and right to −z. A pitch of 45 looks along (0, −1, 1), so
    // the point (0, −5, 5) lies on the axis and lands in the centre.
    Vector3 euler;  // camera at the origin
    Vector3 point;
    int side;      // −1 left of centre, 0 centre, 1 right
    int height;    // −1 below, 0 centre, 1 above
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, 0}, {0, 0, 5}, 0, 0},
      {"+x is right", {0, 0, 0}, {1, 0, 5}, 1, 0},
      {"+y is up", {0, 0, 0}, {0, 1, 5}, 0, 1},
      {"turned to +x, −z is right", {0, 90, 0}, {5, 0, -1}, 1, 0},
      {"pitched down, ahead and below is centre", {45, 0, 0}, {0, -5, 5}, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty world, so the camera of the case before cannot linger.
    world().destroyAll();
    Camera& cam = camera({0, 0, 0}, c.euler);
    const Vector3 s = cam.worldToScreenPoint(c.point);
    const Screen screen = engine().screen();
    // Less than a pixel off centre counts as centre, since the rotated cases rarely come out exact
    // in floats.
    auto sign = [](float v) { return std::abs(v) < 1.f ? 0 : (v < 0 ? -1 : 1); };
    EXPECT_EQ(sign(s.x - screen.width / 2.f), c.side) << c.what;
    EXPECT_EQ(sign(s.y - screen.height / 2.f), c.height) << c.what;
    EXPECT_GT(s.z, 0) << c.what << ": in front of the camera";
  }
}

TEST_F(CameraTest, ViewMatrixFollowsOpenGLsConventionAndOverridesWin) {
  Camera& cam = camera({0, 2, -10});
  // The point is 5 ahead of a camera at z −10, so its eye-space z is −5, not +5.
  const glm::vec4 eye = cam.worldToCameraMatrix() * glm::vec4(0, 2, -5, 1);
  EXPECT_NEAR(eye.z, -5, 1e-4) << "what lies ahead has negative camera-space z";
  const glm::vec4 clip = cam.projectionMatrix() * eye;
  // Dividing by w gives OpenGL's depth range of −1 to 1; the point must fall inside it, off both
  // end planes.
  EXPECT_NEAR(clip.z / clip.w, 0.f, 0.99f);

  // This view matrix moves world (0, 0, 3) to the eye's origin, so the camera must report that as
  // its position, whatever its transform says.
  const Matrix4 custom = glm::translate(Matrix4(1.f), glm::vec3(0, 0, -3));
  cam.setWorldToCameraMatrix(custom);
  EXPECT_EQ(cam.worldToCameraMatrix(), custom);
  EXPECT_TRUE(approxEqual(cam.viewPosition(), {0, 0, 3}));
  cam.resetWorldToCameraMatrix();
  EXPECT_TRUE(approxEqual(cam.viewPosition(), {0, 2, -10}));

  cam.setProjectionMatrix(Matrix4(1.f));
  EXPECT_EQ(cam.projectionMatrix(), Matrix4(1.f));
  // A set projection wins over the camera's own settings, so it has to go before the orthographic
  // ones can count.
  cam.resetProjectionMatrix();
  cam.orthographic = true;
  cam.orthographicSize = 2;
  // The camera sits at y 2 and the size is 2, so y 4 is the top edge; screen y grows upwards.
  const Vector3 top = cam.worldToScreenPoint({0, 4, 0});
  EXPECT_NEAR(top.y, static_cast<float>(engine().screen().height), 0.5f) << "size is half the height";
}

// Counts its "about to be drawn" calls and the camera each one saw.
class DrawWatcher : public Behaviour {
 public:
  int calls = 0;
  std::vector<Camera*> cameras;
  void onAboutToBeDrawn() override {
    ++calls;
    cameras.push_back(Camera::current());
  }
};

class CameraRenderTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // A skip in the base SetUp only leaves that function, so this one must stop by itself. The
    // pointers then stay null, and the test body does not run.
    if (IsSkipped()) return;
    main_ = &addCamera("Main", {0, 0, -5});
    GameObject& box = world().create("Box");
    box.addComponent<MeshRenderer>(Mesh::box(), std::make_shared<Material>("Lit"));
    watcher_ = &box.addComponent<DrawWatcher>();
  }
  Camera& addCamera(const char* name, Vector3 position) {
    GameObject& o = world().create(name);
    o.transform().setPosition(position);
    Camera& c = o.addComponent<Camera>();
    // A plain black clear keeps the scene's sky out of the picture unless a test asks for it.
    c.clearFlags = CameraClear::kSolidColor;
    c.backgroundColor = Color::black();
    return c;
  }
  Camera* main_ = nullptr;
  DrawWatcher* watcher_ = nullptr;
};

TEST_F(CameraRenderTest, AboutToBeDrawnRunsOncePerCameraThatDrawsTheObject) {
  Camera& second = addCamera("Second", {0, 0, 5});
  second.transform().setEulerAngles({0, 180, 0});  // looking back at the box
  // A lower depth draws earlier, which puts this camera first in the watcher's list although it
  // was created last.
  second.depth = -1;
  second.targetTexture = std::make_shared<RenderTexture>(64, 64);  // not painted over by the main one
  step();
  EXPECT_EQ(watcher_->calls, 2);
  EXPECT_EQ(watcher_->cameras, (std::vector<Camera*>{&second, main_})) << "in depth order";
  EXPECT_EQ(Camera::current(), nullptr);

  // Clears only the default layer's bit. The main camera still draws the box, so the total goes
  // from 2 to 3.
  second.cullingMask = ~(1u << layer::kDefault);
  world().find("Box")->getComponent<MeshRenderer>()->setEnabled(true);
  step();
  EXPECT_EQ(watcher_->calls, 3) << "a camera that culls the layer does not call it";
  second.cullingMask = ~0u;
  // From z 5 this camera now faces +z with the box behind it. Its mask was restored first, so only
  // the direction can keep the hook from running.
  second.transform().setEulerAngles({0, 0, 0});
  step();
  EXPECT_EQ(watcher_->calls, 4) << "a camera looking away neither draws the object nor calls it";
  EXPECT_EQ(watcher_->cameras.back(), main_);
  world().find("Box")->getComponent<MeshRenderer>()->setEnabled(false);
  step();
  EXPECT_EQ(watcher_->calls, 4) << "a disabled renderer is not drawn";
}

// A screen camera under a later one that repaints the whole screen is not drawn: its
// hooks do not run, it counts no pass, and nothing of it shows. One that only clears
// depth (or nothing), or draws elsewhere, or is off, leaves the camera under it drawn;
// so does a render texture that both draw into (a pass in between may show it).
TEST_F(CameraRenderTest, ACameraWhollyRepaintedByALaterOneIsLeftOut) {
  struct Case {
    const char* what;
    CameraClear topClear;
    bool topElsewhere;  // the top camera draws into a texture of its own
    bool topOn;
    bool sharedTexture;  // both draw into one render texture
    bool underDrawn;
  };
  const Case cases[] = {
      {"a colour clear repaints it", CameraClear::kSolidColor, false, true, false, false},
      {"a sky repaints it", CameraClear::kSkybox, false, true, false, false},
      {"a depth clear keeps it", CameraClear::kDepthOnly, false, true, false, true},
      {"no clear keeps it", CameraClear::kNothing, false, true, false, true},
      {"a camera drawing elsewhere keeps it", CameraClear::kSolidColor, true, true, false, true},
      {"a camera that is off keeps it", CameraClear::kSolidColor, false, false, false, true},
      {"a shared render texture keeps it", CameraClear::kSolidColor, false, true, true, true},
  };
  const Color underColour(1, 0, 0);
  // With the lower depth the main camera draws first, and the top one can then paint over it.
  main_->depth = -1;  // the camera under
  main_->backgroundColor = underColour;
  Camera& top = addCamera("Top", {0, 0, 5});
  top.transform().setEulerAngles({0, 180, 0});  // the box from the other side
  top.backgroundColor = Color(0, 0, 1);
  // Both cameras are reused, so each pass sets every property that the cases vary.
  for (const Case& c : cases) {
    // A null target means the screen, so without sharing both cameras draw there, unless the top
    // one gets its own texture below.
    auto shared = c.sharedTexture ? std::make_shared<RenderTexture>(64, 64) : nullptr;
    main_->targetTexture = shared;
    top.clearFlags = c.topClear;
    top.targetTexture = c.topElsewhere ? std::make_shared<RenderTexture>(64, 64) : shared;
    top.setEnabled(c.topOn);
    // Drops what earlier cases recorded; otherwise an old entry for the main camera would pass as
    // a new one.
    watcher_->cameras.clear();
    const Image picture = frame();
    // The top camera sees the box too, so the hook running is no proof by itself; the main camera
    // must be in the list.
    const bool underHooked =
        std::find(watcher_->cameras.begin(), watcher_->cameras.end(), main_) != watcher_->cameras.end();
    EXPECT_EQ(underHooked, c.underDrawn) << c.what;
    // A colour clear on top gives 0 + 1 passes, a camera drawing elsewhere 1 + 1, and a top camera
    // that is off 1 + 0.
    EXPECT_EQ(renderer().stats().cameras, (c.underDrawn ? 1 : 0) + (c.topOn ? 1 : 0)) << c.what;
    // Here neither camera draws to the screen, so its pixels say nothing about them.
    if (c.sharedTexture) continue;
    // Pixel (2, 2) is in a corner the box does not reach, so it shows the background left by the
    // last clear.
    if (c.underDrawn)
      EXPECT_LT(colorDistance(picture.at(2, 2), underColour), 0.02f) << c.what << ": its clear shows";
    else
      EXPECT_GT(colorDistance(picture.at(2, 2), underColour), 0.5f) << c.what << ": the top one's picture";
  }
}

// Objects are told in creation order, once each, whatever order their renderers came in.
TEST_F(CameraRenderTest, AboutToBeDrawnGoesInObjectOrderOncePerObject) {
  std::vector<std::string> told;
  class Named : public Behaviour {
   public:
    // Keeps a reference to the test's local list, so the hook may only run while the test body
    // does.
    explicit Named(std::vector<std::string>& out) : out_(out) {}
    void onAboutToBeDrawn() override { out_.push_back(gameObject().name()); }

   private:
    std::vector<std::string>& out_;
  };
  GameObject& a = world().create("A");
  GameObject& b = world().create("B");
  GameObject& c = world().create("C");
  // Components are added in the reverse of creation order; following the renderers would give C,
  // B, A.
  for (GameObject* o : {&c, &b, &a}) {
    o->addComponent<Named>(told);
    o->addComponent<MeshRenderer>(Mesh::box(), std::make_shared<Material>("Lit"));
  }
  // A second renderer on A would list it twice if the hook ran per renderer.
  a.addComponent<MeshRenderer>(Mesh::box(), std::make_shared<Material>("Lit"));
  step();
  EXPECT_EQ(told, (std::vector<std::string>{"A", "B", "C"}));
}

// Draws a disabled camera into a texture from inside the hook, as mirrors do.
class MirrorLike : public Behaviour {
 public:
  Camera* mirror = nullptr;
  void onAboutToBeDrawn() override {
    // Rendering the mirror runs this hook again with the mirror as current camera. Without the
    // check it would call itself without end.
    if (Camera::current() != mirror) mirror->render();
  }
};

TEST_F(CameraRenderTest, ACameraRenderedByHandInsideAHookLeavesTheOuterPictureIntact) {
  // Taken before the mirror exists, as the picture to compare with.
  const Image plain = frame();
  Camera& mirror = addCamera("Mirror", {0, 0, 5});
  mirror.transform().setEulerAngles({0, 180, 0});  // looking back at the box
  // Switched off, it takes no part in the frame by itself and draws only through render().
  mirror.setEnabled(false);
  mirror.backgroundColor = Color(0, 0, 1);
  mirror.targetTexture = std::make_shared<RenderTexture>(64, 64);
  world().find("Box")->addComponent<MirrorLike>().mirror = &mirror;
  const Image nested = frame();
  // Byte for byte the same: the nested pass must give the outer camera back its target and state
  // before the box is drawn.
  EXPECT_EQ(nested.rgba, plain.rgba);
  const Image reflection = readRenderTexture(*mirror.targetTexture);
  EXPECT_GT(reflection.at(0, 0).b, 0.99f) << "the hand-drawn camera cleared its own target";
  EXPECT_GT(colorDistance(reflection.at(32, 32), Color(0, 0, 1)), 0.2f) << "and drew the box";
}

TEST_F(CameraRenderTest, ACamerasOwnSkyReplacesTheScenesWhileItIsOn) {
  main_->clearFlags = CameraClear::kSkybox;
  auto red = std::make_shared<Material>("Sky");
  // With all three bands the same red, the test does not depend on which part of the sky the
  // sampled pixel shows.
  for (const char* band : {"_SkyTop", "_SkyHorizon", "_SkyBottom"}) red->setColor(band, Color(1, 0, 0));
  red->setFloat("_SunSize", 0);
  Skybox& own = main_->gameObject().addComponent<Skybox>();
  own.material = red;
  EXPECT_LT(colorDistance(frame().at(2, 2), Color(1, 0, 0)), 0.02f);
  own.setEnabled(false);
  EXPECT_GT(colorDistance(frame().at(2, 2), Color(1, 0, 0)), 0.3f) << "the scene's sky again";
  own.setEnabled(true);
  // The component is on again but has no material, a second way to fall back to the scene's sky.
  own.material = nullptr;
  EXPECT_GT(colorDistance(frame().at(2, 2), Color(1, 0, 0)), 0.3f) << "nothing of its own to draw";
}

}  // namespace
}  // namespace rr::test
