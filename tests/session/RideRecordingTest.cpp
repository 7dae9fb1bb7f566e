// The recording file: what is written reads back the same, equal steps are
// written as one run, damaged files are refused with the reason, and the
// stage hash sees the stage's data, not its spelling.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/os/FileRead.h"
#include "session/RideRecording.h"
#include "support/TempDir.h"

namespace rr {
namespace {

StepInput in(const char* letters, float tilt = 0) {
  StepInput s;
  for (const char* c = letters; *c; ++c) {
    if (*c == 'T') s.controls.accelerate = true;
    if (*c == 'B') s.controls.brake = true;
    if (*c == 'L') s.controls.leanBack = true;
    if (*c == 'F') s.controls.leanForward = true;
    if (*c == 'J') s.jump = true;
  }
  s.tilt = tilt;
  return s;
}

RideRecording sample() {
  RideRecording r;
  r.physicsVersion = 7;
  r.environment = "Snow";
  r.stage = 12;
  r.bike = 3;
  r.stageHash = "0123456789abcdef";
  r.frontContact = false;
  r.rearContact = true;
  r.tiltSteering = true;
  r.steps.insert(r.steps.end(), 120, in("T"));
  r.steps.push_back(in("TJ"));
  r.steps.insert(r.steps.end(), 30, in("TL", 0.25f));
  r.steps.insert(r.steps.end(), 2, in("BF", -0.1f));  // a tilt that has no short decimal
  r.steps.insert(r.steps.end(), 40, in(""));
  r.finished = true;
  r.outcomeStep = 190;
  r.trail = {{50, 1.25f, 0.051f}, {100, 4.875f, -0.3333333f}};
  return r;
}

TEST(RideRecording, WritesRunsOfEqualStepsAndReadsThemBackExactly) {
  const RideRecording r = sample();
  const std::string text = writeRecording(r);
  EXPECT_NE(text.find("[120, \"T\"]"), std::string::npos) << text;
  EXPECT_NE(text.find("[1, \"TJ\"]"), std::string::npos);
  EXPECT_NE(text.find("[30, \"TL\", 0.25]"), std::string::npos);
  EXPECT_NE(text.find("[40, \"-\"]"), std::string::npos);
  EXPECT_NE(text.find("\"wheelContacts\": [false, true], \"tiltSteering\": true"),
            std::string::npos);

  const RecordingLoad back = parseRecording(text, "ride.json");
  ASSERT_TRUE(back.recording) << back.error;
  EXPECT_EQ(*back.recording, r);  // tilts and trail floats too, bit for bit
  EXPECT_EQ(writeRecording(*back.recording), text);
}

TEST(RideRecording, RefusesDamagedFilesWithTheReason) {
  const std::string good = writeRecording(sample());
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"not json", "not valid JSON"},
      {"[1, 2]", "not a JSON object"},
      // Numbers out of their range are refused, never narrowed.
      {replaced("\"stage\": 12", "\"stage\": 4294967308"), "\"stage\" must be a whole number from 0"},
      {replaced("\"physicsVersion\": ", "\"physicsVersion\": -"), "\"physicsVersion\" must be"},
      {replaced("[50, 1.25, 0.051]", "[4294967346, 1.25, 0.051]"), "trail point 1 must be"},
      {replaced("[50, 1.25, 0.051]", "[50, 1e300, 0.051]"), "trail point 1 must be"},
      {replaced("0.25]", "1e300]"), "the tilt must lie within"},
      {replaced("\"format\": 1", "\"format\": 9"), "format 9 is not known"},
      {replaced("[120, \"T\"]", "[120, \"TX\"]"), "unknown control letter 'X'"},
      // Found by fuzzing: a letter that is part of a character of several bytes.
      {replaced("[120, \"T\"]", "[120, \"T\xc3\xa9\"]"), "unknown control letter byte 0xC3 ("},
      {replaced("[120, \"T\"]", "[0, \"T\"]"), "input run 1 must be"},
      {replaced("[120, \"T\"]", "[119, \"T\"]"), "\"steps\" says 193, the inputs hold 192"},
      {replaced("0.25]", "99]"), "the tilt must lie within"},
      {replaced("[120, \"T\"]", "[99999999, \"T\"]"), "longer than half an hour"},
      {replaced("\"wheelContacts\": [false, true]", "\"wheelContacts\": [1]"),
       "\"wheelContacts\" must be"},
      {replaced("[50, 1.25, 0.051]", "[50, 1.25]"), "trail point 1 must be"},
      {replaced("\"tiltSteering\": true", "\"tiltSteering\": 1"),
       "\"tiltSteering\" must be true or false"},
      {replaced("\"stageHash\"", "\"hash\""), "no \"stageHash\""},
  };
  for (const auto& c : cases) {
    const RecordingLoad r = parseRecording(c.text, "Snow-12.json");
    EXPECT_FALSE(r.recording) << c.reason;
    EXPECT_NE(r.error.find("Snow-12.json: "), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_TRUE(isUtf8(r.error)) << r.error;
  }
}

TEST(RideRecording, StageHashIgnoresSpellingButNotData) {
  using nlohmann::json;
  const json base = json::parse(
      R"({"name": "A", "finish": [180, 3, 0], "track": [{"kind": "flat", "length": 30}]})");
  const json respelled = json::parse(
      R"({ "track":[{"length":30.0,"kind":"flat"}], "finish":[180.0,3,0.0], "name":"A" })");
  const json moved = json::parse(
      R"({"name": "A", "finish": [180, 3.5, 0], "track": [{"kind": "flat", "length": 30}]})");
  EXPECT_EQ(stageHash(base), stageHash(respelled));
  EXPECT_NE(stageHash(base), stageHash(moved));
  EXPECT_EQ(stageHash(base).size(), 16u);
}

// The hashes of a file's last text are kept: a rewrite (same size or not, or
// broken for a while) must give the hash of what the file holds now.
TEST(RideRecording, StageHashOfAFileFollowsItsRewrites) {
  using nlohmann::json;
  test::TempDir dir{"rr-stagehash"};
  const auto path = dir / "Snow.json";
  const std::string a = R"({"name": "A", "finish": [180, 3, 0]})";
  const std::string b = R"({"name": "A", "finish": [180, 4, 0]})";
  const auto stages = [](const std::string& first, const std::string& second) {
    return R"({"environment": "Snow", "stages": [)" + first + ", " + second + "]}";
  };
  struct Step {
    std::string text;
    int index;
    std::string hash;   // expected, empty when it must fail
    std::string error;  // part of the expected error
  };
  const Step steps[] = {
      {stages(a, b), 1, stageHash(json::parse(b)), ""},
      {stages(b, a), 1, stageHash(json::parse(a)), ""},
      {stages(b, a), 2, "", "no stage 2"},
      {"{ \"stages\": ", 0, "", "not valid JSON"},
      {R"({"stages": 3})", 0, "", "no \"stages\" list"},
      {stages(a, b), 0, stageHash(json::parse(a)), ""},
  };
  for (const Step& step : steps) {
    std::ofstream(path) << step.text;
    std::string error;
    EXPECT_EQ(stageHashOfFile(path, step.index, &error), step.hash) << step.text;
    if (step.hash.empty()) {
      EXPECT_NE(error.find(step.error), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace rr
