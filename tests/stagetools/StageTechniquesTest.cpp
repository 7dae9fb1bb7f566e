// The techniques read from a proof's inputs (only those before its finish
// count) and the difficulty figure built from them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stagetools/StageTechniques.h"

namespace rr {
namespace {

// Each test hands small made-up values to the technique code and compares the result, without
// starting an engine. Input sequences are written as one short string per step, and steps()
// searches each string for the letters T, B, L, F and J, so "TB" holds throttle and brake in the
// same step and "-" leaves every control off.
std::vector<StepInput> steps(const std::vector<std::string>& letters) {
  std::vector<StepInput> out;
  for (const std::string& l : letters) {
    StepInput in;
    in.controls.accelerate = l.find('T') != std::string::npos;
    in.controls.brake = l.find('B') != std::string::npos;
    in.controls.leanBack = l.find('L') != std::string::npos;
    in.controls.leanForward = l.find('F') != std::string::npos;
    in.jump = l.find('J') != std::string::npos;
    out.push_back(in);
  }
  return out;
}

TEST(StageTechniques, ReadsTheControlsBeyondTheThrottleBeforeTheFinish) {
  const struct {
    const char* what;
    std::vector<std::string> inputs;
    // With -1 the whole sequence is read. Otherwise only inputs at a smaller index count: with 2,
    // the jump at index 1 is seen and the brake at index 2 is not.
    int until;
    std::string letters;
  } cases[] = {
      {"throttle and rolling only", {"T", "-", "T"}, -1, "-"},
      {"every technique, in a fixed order", {"TB", "J", "TF", "L"}, -1, "LFJB"},
      {"a lean held with the throttle", {"T", "TL", "TL"}, -1, "L"},
      {"what comes after the finish does not count", {"T", "TJ", "B"}, 2, "J"},
      {"a finish past the inputs reads them all", {"TF"}, 10, "F"},
  };
  for (const auto& c : cases) {
    const Techniques t = techniquesOf(steps(c.inputs), c.until);
    EXPECT_EQ(t.letters(), c.letters) << c.what;
    // "-" stands for no technique, so its length of one must not be taken as a count of one.
    EXPECT_EQ(t.count(), c.letters == "-" ? 0 : static_cast<int>(c.letters.size())) << c.what;
  }
}

TEST(StageTechniques, DifficultyGrowsWithLengthTechniquesAndADefeatedPlainRide) {
  const Techniques none;
  Techniques two;
  two.jump = two.brake = true;
  EXPECT_FLOAT_EQ(difficultyOf(10.f, none, true), 1.f);
  EXPECT_FLOAT_EQ(difficultyOf(20.f, none, true), 2.f);
  // The same 10 gives 1 with no technique, so two techniques add 4; below, a plain ride that fails
  // adds 3 more, making 8.
  EXPECT_FLOAT_EQ(difficultyOf(10.f, two, true), 5.f);
  EXPECT_FLOAT_EQ(difficultyOf(10.f, two, false), 8.f);
}

TEST(StageTechniques, NamesHowThePlainRideEnded) {
  using End = ThrottleOutcome::End;
  // The time is the step count at 50 steps a second: 492 / 50 = 9.84 and 210 / 50 = 4.20. The
  // distance is printed without decimals.
  const struct {
    ThrottleOutcome outcome;
    const char* text;
  } cases[] = {
      {{End::kFinished, 492, 170.f}, "finished 9.84 s"},
      {{End::kCrashed, 210, 31.4f}, "crashed 4.20 s x 31"},
      {{End::kStalled, 600, 58.2f}, "stalled x 58"},
      {{End::kTimedOut, 3000, 140.f}, "time-out x 140"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.outcome.text(), c.text);
}

}  // namespace
}  // namespace rr
