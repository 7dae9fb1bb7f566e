#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "support/EngineFixture.h"

namespace rr {
namespace {

class Wind : public EngineSystem {};
class Gust final : public Wind {};
class Rain final : public EngineSystem {};

using EngineSystemsTest = test::EngineFixture;

// Look-ups are kept per kind: each must still see systems added after it
// last asked, and find the first system of a kind, a derived one included.
TEST_F(EngineSystemsTest, ALookUpFindsTheFirstSystemOfItsKindAsSystemsAreAdded) {
  EXPECT_EQ(engine().system<Wind>(), nullptr);
  EXPECT_EQ(engine().system<Rain>(), nullptr);
  Gust& gust = engine().addSystem(std::make_unique<Gust>());
  EXPECT_EQ(engine().system<Wind>(), &gust) << "a derived system is one of its base's kind";
  EXPECT_EQ(engine().system<Gust>(), &gust);
  EXPECT_EQ(engine().system<Rain>(), nullptr);
  Wind& wind = engine().addSystem(std::make_unique<Wind>());
  Rain& rain = engine().addSystem(std::make_unique<Rain>());
  EXPECT_EQ(engine().system<Wind>(), &gust) << "the first one added stays the one found";
  EXPECT_EQ(engine().system<Rain>(), &rain);
  EXPECT_NE(&wind, nullptr);
  // Another engine keeps its own.
  Log otherLog;
  MemoryPreferences otherPrefs;
  OsServices otherOs(std::filesystem::temp_directory_path() / "rr-test-unused", otherLog);
  Engine other(otherLog, otherPrefs, otherOs);
  EXPECT_EQ(other.system<Wind>(), nullptr);
  EXPECT_EQ(other.system<Rain>(), nullptr);
  Rain& otherRain = other.addSystem(std::make_unique<Rain>());
  EXPECT_EQ(other.system<Rain>(), &otherRain);
  EXPECT_EQ(engine().system<Rain>(), &rain);
}

}  // namespace
}  // namespace rr
