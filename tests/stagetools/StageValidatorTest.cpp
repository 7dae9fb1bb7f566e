// The stage validator on the fixture stages: it passes sound stages with
// their proofs, and it fails, naming the stage and what broke, when a proof
// is missing, no longer finishes after its stage or the physics changed, or
// the data is wrong. A stale proof that still finishes is only noted. Editing
// one stage leaves the other's proof valid.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "stagetools/StageToolsFixture.h"

namespace rr {
namespace {

// The tests run the stage validator as a separate program and check its exit status and printed
// text. SetUp first rides both fixture stages and stores the rides as proofs, so a test begins
// with assets that pass; it then changes files or options, calls validate() and searches the
// output for expected fragments. A status of -1 means the command could not be launched or did not
// exit normally.
struct ValidatorRun {
  int status = -1;
  std::string output;
};

ValidatorRun validate(const test::StageToolsAssets& assets, const std::string& options = "") {
  // The options go in unquoted so that the shell splits them into separate arguments, while the
  // assets path is quoted to stay whole. Standard error is merged into the pipe, so a message is
  // found whichever stream it was written to.
  const std::string cmd = std::string(RR_STAGEVALIDATOR_EXE) + " --jobs 2 --env Marine --assets '" +
                          assets.dir.path().string() + "' " + options + " 2>&1";
  ValidatorRun run;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[4096];
  // The output is read to its end before pclose, because closing the pipe early could cut off a
  // validator that is still writing.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) run.output.append(buf, n);
  const int status = pclose(p);
  // pclose returns a wait status, not the exit code itself, so the code has to be unpacked before
  // it can be compared.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class StageValidator : public ::testing::Test {
 protected:
  // The proofs are recorded by this build against the copied stage file, so their physics version
  // and stage hash match at the start of each test. A failed assertion here keeps the test body
  // from running.
  void SetUp() override {
    for (int stage : {0, 1}) {
      const RideRecording proof = assets.throttleProof(stage);
      ASSERT_TRUE(proof.finished) << "fixture stage " << stage
                                  << " does not finish with the throttle held";
      assets.write(assets.proofFile(stage), writeRecording(proof));
    }
  }
  test::StageToolsAssets assets;
};

TEST_F(StageValidator, PassesSoundStagesAndPrintsTheirRows) {
  const ValidatorRun run = validate(assets);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Marine-00  Test Straight"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("2/2"), std::string::npos) << "coins collected of those placed\n"
                                                       << run.output;
  EXPECT_NE(run.output.find("2 stages, 0 failed"), std::string::npos) << run.output;
  // The proof is the plain ride itself: the same time, no technique, a difficulty.
  std::smatch m;
  // The back-reference \1 demands that the second finish time equal the first, digit for digit.
  // The lone "-" after it is the empty technique list, followed by a difficulty with one decimal.
  const std::regex row(
      R"(Marine-00 .* finished +(\d+\.\d+) s .* finished \1 s +- +\d+\.\d ok)");
  EXPECT_TRUE(std::regex_search(run.output, m, row)) << run.output;
}

TEST_F(StageValidator, RequiresATechniqueOnlyWhenAskedAndFromTheStageGiven) {
  // Both stages are ridden by throttle alone, so the first case shows that the bare option does
  // not reject them. Starting from stage 1 then fails that stage only, hence one failure out of
  // two.
  const struct {
    const char* options;
    int status;
    std::vector<std::string> said;
  } cases[] = {
      {"--require-technique", 0, {"2 stages, 0 failed"}},
      {"--require-technique --technique-from 1",
       1,
       {"Marine-01: the throttle alone finishes it (finished ",
        "from stage 1 on a stage needs a technique beyond the throttle", "2 stages, 1 failed"}},
  };
  for (const auto& c : cases) {
    const ValidatorRun run = validate(assets, c.options);
    EXPECT_EQ(run.status, c.status) << c.options << "\n" << run.output;
    for (const std::string& s : c.said)
      EXPECT_NE(run.output.find(s), std::string::npos) << c.options << ": " << s << "\n"
                                                       << run.output;
  }
}

TEST_F(StageValidator, FailsNamingTheStageAndWhatBroke) {
  // The text ends with the "track" key it replaces, so the new entry lands in front of it and the
  // JSON stays valid. edit() changes only the first match, which belongs to stage 0.
  const std::string wall =
      R"("obstacles": [{"shape": "box", "at": [12, 1.5, 0], "size": [1, 3, 8]}], "track")";
  // This must match the text writeRecording produces, spacing included, or edit() throws.
  const std::string version = "\"physicsVersion\": " + std::to_string(kPhysicsVersion);
  const struct {
    const char* what;
    std::function<void(const test::StageToolsAssets&)> change;
    std::vector<std::string> said;
    // Cases expect a failing exit unless they say otherwise; the proof that only needs refreshing
    // sets 0.
    int status = 1;
  } cases[] = {
      {"missing proof",
       [](const test::StageToolsAssets& a) { std::filesystem::remove(a.proofFile(0)); },
       {"Marine-00: no proof", "Marine-00.json is missing"}},
      {"a wall across the stage",
       [&](const test::StageToolsAssets& a) { a.edit(a.stageFile(), "\"track\"", wall); },
       {"Marine-00: the stage changed since its proof was recorded",
        "Marine-00: the proof no longer finishes", "at step",
        "it parted from the recorded ride by step"}},
      {"a pit before the finish",
       [](const test::StageToolsAssets& a) {
         // The pieces still add up to the old length, 35 + 6 + 29 = 70, so the gap interrupts the
         // track without making it shorter or longer.
         a.edit(
             a.stageFile(), R"({"kind":"flat","length":70})",
             R"({"kind":"flat","length":35},{"kind":"gap","length":6,"rise":-3},{"kind":"flat","length":29})");
       },
       {"Marine-00: the stage changed since its proof was recorded", "the bike stalled by step",
        "short of the finish at step", "it parted from the recorded ride by step"}},
      {"other physics, under which the proof goes nowhere",
       [&](const test::StageToolsAssets& a) {
         a.edit(a.proofFile(0), version, "\"physicsVersion\": 0");
         // The throttle input becomes an idle one while the recorded trail stays, so the replay
         // stalls and also departs from that trail.
         a.edit(a.proofFile(0), "\"T\"]", "\"-\"]");  // as if the bike no longer moved for it
       },
       {"Marine-00: the proof was recorded with physics version 0, this build has " +
            std::to_string(kPhysicsVersion),
        "Marine-00: the proof no longer finishes: the bike stalled by step",
        "parted from the recorded ride by step 50"}},
      {"other physics, under which the proof still finishes",
       [&](const test::StageToolsAssets& a) {
         // Only the version number differs here. Stage and inputs are untouched, so the ride still
         // finishes and the mismatch is reported as a note with exit status 0.
         a.edit(a.proofFile(0), version, "\"physicsVersion\": 0");
       },
       {"Marine-00: note: the proof was recorded with physics version 0",
        "Marine-00: note: the proof still finishes; refresh it", "2 stages, 0 failed"},
       0},
      {"a tag the rider does not know",
       [](const test::StageToolsAssets& a) {
         // The misspelt tag is deliberate, and the expected message quotes it back.
         a.edit(
             a.stageFile(), "\"track\"",
             R"("zones": [{"tag": "Checkpiont", "at": [10, 2, 0], "size": [1, 4, 8]}], "track")");
       },
       {"Marine-00: \"zones\"[0] (Checkpiont): the tag \"Checkpiont\" is not one the rider knows"}},
      {"an obstacle on the bike",
       [](const test::StageToolsAssets& a) {
         // The box is placed at x = -12 because the bike stands there at the start.
         a.edit(
             a.stageFile(), "\"track\"",
             R"("obstacles": [{"shape": "box", "at": [-12, 1, 0], "size": [1, 1, 1]}], "track")");
       },
       {"Marine-00: \"obstacles\"[0] overlaps the bike at the start"}},
      {"a shape over 100 m",
       [](const test::StageToolsAssets& a) {
         // The tag is a valid one and only the 120 exceeds the limit, so size alone causes the
         // failure.
         a.edit(
             a.stageFile(), "\"track\"",
             R"("zones": [{"tag": "Checkpoint", "at": [10, 2, 0], "size": [120, 4, 8]}], "track")");
       },
       {"Marine-00: \"zones\"[0] (Checkpoint) is [120, 4, 8], over 100 m"}},
  };
  // These copies are written back before each case, so changes do not pile up and the removed
  // proof returns. Stage 1's proof needs no copy because no case touches it.
  const std::string sound = assets.read(assets.stageFile());
  const std::string proof = assets.read(assets.proofFile(0));
  for (const auto& c : cases) {
    assets.write(assets.stageFile(), sound);
    assets.write(assets.proofFile(0), proof);
    c.change(assets);
    const ValidatorRun run = validate(assets);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.output;
    for (const std::string& s : c.said)
      EXPECT_NE(run.output.find(s), std::string::npos) << c.what << ": " << s << "\n" << run.output;
    // Both stages live in one file, so this shows that trouble in stage 0 does not keep stage 1
    // from being ridden. The run of spaces must match the column padding of the printed row.
    EXPECT_NE(run.output.find("Marine-01  Test Other             finished"), std::string::npos)
        << c.what << ": the other stage stays valid\n"
        << run.output;
  }
}

}  // namespace
}  // namespace rr
