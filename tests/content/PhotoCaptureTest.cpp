/*
 * Checks that a photo request writes the drawn frame as a PNG under the data folder, and that
 * without a renderer and camera it writes nothing. Each test first swaps the fixture's engine for
 * one whose OsServices points at a temporary folder, then builds its scene, asks for the photo and
 * steps the engine so the request can be carried out.
 */
#include "content/PhotoCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/window/GlWindow.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace rr {
namespace {

class PhotoCaptureTest : public test::EngineFixture {
 protected:
  // The data folder of this test, so the photo lands where it can be found.
  void useDataFolder(const std::filesystem::path& folder) {
    // The old engine is shut down before its replacement is made, and the OS services come first
    // because the new engine is built on them.
    shutdown();
    dataOs_ = std::make_unique<OsServices>(folder, log_);
    // A fixed clock makes the time in the file name predictable.
    dataOs_->setClock([] { return LocalDateTime{2026, 12, 23, 3, 4, 5, 0}; });
    engine_ = std::make_unique<Engine>(log_, prefs_, *dataOs_);
  }
  // Members of a derived class are destroyed before inherited ones, so this would go before
  // engine_; the tests therefore call shutdown() themselves.
  std::unique_ptr<OsServices> dataOs_;
};

TEST_F(PhotoCaptureTest, TheButtonSavesTheDrawnFrameAmongThePhonesPictures) {
  std::string error;
  auto gl = GlContext::create(1280, 720, &error);
  if (!gl) GTEST_SKIP() << "no offscreen GL context: " << error;
  test::TempDir data;
  useDataFolder(data.path());
  engine().setScreen(gl->size());
  engine().addSystem(std::make_unique<Renderer>(engine()));
  world().create("Main Camera").addComponent<Camera>();
  auto& photo = world().create("PhotoCapture").addComponent<PhotoCapture>();
  step();
  ASSERT_EQ(photo.call("TakePhoto"), CallResult::kCalled);
  step();
  const auto file = data.path() / "storage" / "DCIM" / "screen_1280x720_2026-12-23_03-04-05.png";
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
  // Shutting down here ends the engine while the GL context and the folder, both locals of this
  // test, still exist.
  shutdown();
}

TEST_F(PhotoCaptureTest, WithoutAPictureNothingIsSaved) {
  test::TempDir data;
  useDataFolder(data.path());
  auto& photo = world().create("PhotoCapture").addComponent<PhotoCapture>();
  photo.call("TakePhoto");
  step(2);
  EXPECT_FALSE(std::filesystem::exists(data.path() / "storage" / "DCIM"));
  shutdown();
}

}  // namespace
}  // namespace rr
