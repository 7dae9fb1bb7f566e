#include "content/stages/StageFile.h"

#include <gtest/gtest.h>

#include <string>

namespace rr::stages {
namespace {

// A small valid file, broken one field at a time below.
std::string file(const std::string& stage, const std::string& top = R"("environment": "Desert", )") {
  return "{" + top + R"("look": { "skyTop": "#3f7fd6", "skyHorizon": "#f2d7a8", "skyBottom": "#a08060",
    "ambient": "#6a5a4a", "fogColor": "#e8cfa0", "fogDensity": 0.008, "sunColor": "#fff0d0",
    "sunIntensity": 1.1, "sunAngles": [50, -30, 0], "groundTop": "#d9b77a",
    "groundSide": "#a47a48", "groundTexture": "sand", "pitColor": "#6b4a2a",
    "plainColor": "#d2ad70", "plainHeight": -2 },
    "stages": [ { "name": "Zero", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [40, 2, 0],
                  "track": [ { "kind": "flat", "length": 70 } ] }, )" +
         stage + "]}";
}

const std::string kGoodStage =
    R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
         "track": [ { "kind": "flat", "length": 30 }, { "kind": "ramp", "length": 10, "rise": 3 },
                    { "kind": "gap", "length": 6, "rise": -2 }, { "kind": "flat", "length": 40 } ],
         "zones": [ { "tag": "Checkpoint", "at": [20, 2, 0], "size": [1, 6, 8] } ],
         "props": [ { "kind": "cactus", "at": [5, 0, 9] } ] })";

TEST(StageFileTest, AValidFileLoadsEveryStage) {
  LoadResult r = parseStageFile(file(kGoodStage), "Desert.json");
  ASSERT_TRUE(r.file) << r.error;
  ASSERT_EQ(r.file->stages.size(), 2u);
  const Stage& one = r.file->stages[1];
  EXPECT_EQ(one.name, "One");
  ASSERT_EQ(one.track.size(), 4u);
  EXPECT_EQ(one.track[2].kind, SegmentKind::kGap);
  ASSERT_EQ(one.zones.size(), 1u);
  EXPECT_EQ(one.zones[0].tag, "Checkpoint");
  ASSERT_EQ(one.props.size(), 1u);
  EXPECT_FLOAT_EQ(one.props[0].scale, 1.f) << "scale defaults to 1";
}

TEST(StageFileTest, ErrorsNameTheFileTheStageTheFieldAndWhatWasExpected) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"{ not json", "Desert.json: not valid JSON (at byte 4)"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
                 "track": [ { "kind": "flat", "length": -3 } ] })"),
       R"(Desert.json: stage 1, field "track[0].length": expected a positive number, got -3)"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1], "finish": [60, 2, 0],
                 "track": [ { "kind": "flat", "length": 30 } ] })"),
       R"(Desert.json: stage 1, field "start": expected a list of 3 numbers, got [-12,1])"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
                 "track": [ { "kind": "loop", "length": 30 } ] })"),
       R"(Desert.json: stage 1, field "track[0].kind": expected one of flat, ramp, gap, bump, got "loop")"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0],
                 "track": [ { "kind": "flat", "length": 30 } ] })"),
       R"(Desert.json: stage 1, field "finish": expected a list of 3 numbers, got nothing)"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
                 "track": [ { "kind": "flat", "length": 30 } ],
                 "props": [ { "kind": "spaceship", "at": [5, 0, 9] } ] })"),
       R"(Desert.json: stage 1, field "props[0].kind": expected one of palm, hut, boat, )"
       R"(building, tower, lamp, cactus, mesa, rock, pine, snowman, hill, flag, cloud, got "spaceship")"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
                 "track": [ { "kind": "flat", "length": 30 } ],
                 "zones": [ { "tag": "ZoomOut", "at": [5, 0, 0], "size": [1, "tall", 1] } ] })"),
       R"(Desert.json: stage 1, field "zones[0].size": expected a list of 3 positive numbers, )"
       R"(got [1,"tall",1])"},
  };
  for (const Case& c : cases) {
    LoadResult r = parseStageFile(c.text, "Desert.json");
    EXPECT_FALSE(r.file) << c.error;
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(StageFileTest, TheShippedStagesLoadAndCanBeFinished) {
  for (const char* scene : {"Marine", "City", "Desert", "Snow"}) {
    LoadResult r = loadStageFile(stageFilePath(scene));
    ASSERT_TRUE(r.file) << r.error;
    EXPECT_EQ(r.file->environment, scene);
    EXPECT_GE(r.file->stages.size(), 3u) << scene;
    for (size_t i = 0; i < r.file->stages.size(); ++i) {
      const Stage& s = r.file->stages[i];
      EXPECT_FALSE(s.track.empty()) << scene << " stage " << i;
      EXPECT_GT(s.finish.x, s.start.x) << scene << " stage " << i << ": the finish lies ahead";
      float length = 0;
      for (const Segment& seg : s.track) length += seg.length;
      EXPECT_GE(s.originX + length, s.finish.x) << scene << " stage " << i << ": ground reaches the finish";
    }
  }
}

}  // namespace
}  // namespace rr::stages
