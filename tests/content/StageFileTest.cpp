/*
 * Checks the stage file reader from outside: text or a file goes in, and what comes back is either
 * the loaded file or one exact error message. Most tests build their text with file(), which wraps
 * one stage in a valid environment, look and leading stage, and withItems() narrows that further
 * to a single "items" list. The stage under test therefore sits at index 1, in the loaded result
 * as well as in the error messages. Broken input is kept in tables of text and expected message,
 * so each row pins the wording, the field path and the limit together. The last two tests go
 * through loadStageFile() instead, for the shipped scenes and for a file rewritten on disk.
 */
#include "content/stages/StageFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace rr::stages {
namespace {

// A small valid file, broken one field at a time below.
std::string file(const std::string& stage, const std::string& top = R"("environment": "Desert", )") {
  // The pieces are joined as raw text, so `top` has to end in a comma, and `stage` must not be
  // empty because a comma already follows "Zero". Stage "Zero" takes index 0, which is why callers
  // look at stages[1] and expect "stage 1" in errors.
  return "{" + top + R"("look": { "skyTop": "#3f7fd6", "skyHorizon": "#f2d7a8", "skyBottom": "#a08060",
    "ambient": "#6a5a4a", "fogColor": "#e8cfa0", "fogDensity": 0.008, "sunColor": "#fff0d0",
    "sunIntensity": 1.1, "sunAngles": [50, -30, 0], "groundTop": "#d9b77a",
    "groundSide": "#a47a48", "groundTexture": "sand", "pitColor": "#6b4a2a",
    "plainColor": "#d2ad70", "plainHeight": -2 },
    "stages": [ { "name": "Zero", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [40, 2, 0],
                  "track": [ { "kind": "flat", "length": 70 } ] }, )" +
         stage + "]}";
}

// Leaves out the prop's "scale" on purpose, so that the default can be checked. The rewrite test
// swaps the quoted name "One" for another of equal length, so that name has to stay in this text
// exactly as spelled.
const std::string kGoodStage =
    R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
         "track": [ { "kind": "flat", "length": 30 }, { "kind": "ramp", "length": 10, "rise": 3 },
                    { "kind": "gap", "length": 6, "rise": -2 }, { "kind": "flat", "length": 40 } ],
         "zones": [ { "tag": "Checkpoint", "at": [20, 2, 0], "size": [1, 6, 8] } ],
         "props": [ { "kind": "cactus", "at": [5, 0, 9] } ] })";

// Goes down from the file to one prop. Each list's size is asserted before it is indexed, so a
// short list ends the test instead of reading past its end.
TEST(StageFileTest, AValidFileLoadsEveryStage) {
  LoadResult r = parseStageFile(file(kGoodStage), "Desert.json");
  ASSERT_TRUE(r.file) << r.error;
  ASSERT_EQ(r.file->stages.size(), 2u);
  // A reference into `r`, so `r` has to outlive it; index 0 is the "Zero" stage that file() adds.
  const Stage& one = r.file->stages[1];
  EXPECT_EQ(one.name, "One");
  ASSERT_EQ(one.track.size(), 4u);
  EXPECT_EQ(one.track[2].kind, SegmentKind::kGap);
  ASSERT_EQ(one.zones.size(), 1u);
  EXPECT_EQ(one.zones[0].tag, "Checkpoint");
  ASSERT_EQ(one.props.size(), 1u);
  EXPECT_FLOAT_EQ(one.props[0].scale, 1.f) << "scale defaults to 1";
}

// Messages are compared whole, so rewording one, changing a limit or adding a segment or prop kind
// to the reader means updating the rows here. A bad value is quoted as re-serialised JSON: keys
// come out sorted ("at" before "kind"), and 1e9 reads back as 1000000000.0.
TEST(StageFileTest, ErrorsNameTheFileTheStageTheFieldAndWhatWasExpected) {
  struct Case {
    std::string text;
    std::string error;
  };
  // In "{ not json" the n starts like null and the o at byte 4 breaks it, hence "at byte 4". 1e400
  // is beyond a double, while 3e38 still fits a float, so that length is turned down by the 1000
  // limit alone. The last row also pins how a long value is shortened: 37 characters and then
  // three dots.
  const Case cases[] = {
      {"{ not json",
       "Desert.json: not valid JSON (invalid literal; last read: '{ no'; expected string literal, "
       "at byte 4)"},
      // Numbers past a double and nesting past any stage: the parser's own exceptions.
      {R"({ "environment": "Desert", "x": 1e400 })",
       "Desert.json: not valid JSON (number overflow parsing '1e400')"},
      {std::string(100000, '[') + std::string(100000, ']'),
       "Desert.json: not valid JSON (nested deeper than 64 levels)"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
                 "track": [ { "kind": "flat", "length": -3 } ] })"),
       R"(Desert.json: stage 1, field "track[0].length": expected a positive number up to 1000, got -3)"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1], "finish": [60, 2, 0],
                 "track": [ { "kind": "flat", "length": 30 } ] })"),
       R"(Desert.json: stage 1, field "start": expected a list of 3 numbers from -10000 to 10000, got [-12,1])"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
                 "track": [ { "kind": "loop", "length": 30 } ] })"),
       R"(Desert.json: stage 1, field "track[0].kind": expected one of flat, ramp, gap, bump, got "loop")"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0],
                 "track": [ { "kind": "flat", "length": 30 } ] })"),
       R"(Desert.json: stage 1, field "finish": expected a list of 3 numbers from -10000 to 10000, got nothing)"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
                 "track": [ { "kind": "flat", "length": 30 } ],
                 "props": [ { "kind": "spaceship", "at": [5, 0, 9] } ] })"),
       R"(Desert.json: stage 1, field "props[0].kind": expected one of palm, hut, boat, )"
       R"(building, tower, lamp, cactus, mesa, rock, pine, snowman, hill, flag, cloud, got "spaceship")"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
                 "track": [ { "kind": "flat", "length": 30 } ],
                 "zones": [ { "tag": "ZoomOut", "at": [5, 0, 0], "size": [1, "tall", 1] } ] })"),
       R"(Desert.json: stage 1, field "zones[0].size": expected a list of 3 positive numbers up to 1000, )"
       R"(got [1,"tall",1])"},
      // Sizes no stage needs, which would cost the game its memory or its frame rate.
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-30, 1, 0], "finish": [60, 2, 0],
                 "track": [ { "kind": "flat", "length": 3e38 } ] })"),
       R"(Desert.json: stage 1, field "track[0].length": expected a positive number up to 1000, )"
       R"(got 3e+38)"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
                 "track": [ )" + [] {
              // Each segment is within its own limit of 1000, so only the running total can fail.
              // Ten of them make 10000 m, which is still allowed; the eleventh, track[10], brings
              // it to 11000 and is the one named.
              std::string many;
              // Every entry ends in a comma, so the list needs the short segment appended after
              // the lambda to stay valid JSON.
              for (int i = 0; i < 11; ++i) many += R"({ "kind": "flat", "length": 1000 },)";
              return many;
            }() + R"({ "kind": "flat", "length": 1 } ] })"),
       R"(Desert.json: stage 1, field "track[10].length": expected a track that ends within 10000 m )"
       R"(of the origin, got 1000)"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
                 "track": [ { "kind": "flat", "length": 30 } ],
                 "items": [ { "kind": "water", "at": [5, 0, 0], "size": [1e9, 1, 1] } ] })"),
       R"(Desert.json: stage 1, field "items[0].size": expected a list of 3 positive numbers up to )"
       R"(1000, got [1000000000.0,1,1])"},
      {file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
                 "track": [ { "kind": "flat", "length": 30 } ],
                 "items": [ )" + [] {
              std::string many;
              // 2001 entries is one over the limit of 2000. The comma goes before every entry but
              // the first, since nothing is appended after this list and a trailing comma would
              // fail as JSON before the count is looked at.
              for (int i = 0; i < 2001; ++i) many += std::string(i ? "," : "") + R"({ "kind": "coin", "at": [5, 1, 0] })";
              return many;
            }() + R"( ] })"),
       R"(Desert.json: stage 1, field "items": expected a list of at most 2000 entries, got [{"at":[5,1,0],"kind":"coin"},{"at":[...)"},
  };
  for (const Case& c : cases) {
    // The second argument is only the name that messages start with; the text itself comes from
    // memory, and no such file is read.
    LoadResult r = parseStageFile(c.text, "Desert.json");
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the expected
    // message tells which row it was.
    EXPECT_FALSE(r.file) << c.error;
    EXPECT_EQ(r.error, c.error);
  }
}

// One stage holding the given "items" list.
std::string withItems(const std::string& items) {
  // `items` is pasted in unquoted and unchecked, so callers can also pass something that is not a
  // list, as the first broken-items row does. The track is 90 m from x -20 to x 70, past the
  // finish at 60.
  return file(R"({ "name": "One", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [60, 2, 0],
                   "track": [ { "kind": "flat", "length": 90 } ], "items": )" +
              items + " }");
}

// Kinds that have optional fields appear twice, once with the fields given and once bare, so that
// a given value and its default are both seen. The given values differ from the defaults,
// otherwise a field that was ignored would still pass.
TEST(StageFileTest, ItemsReadTheirOwnFieldsAndDefaults) {
  LoadResult r = parseStageFile(withItems(R"([
      { "kind": "coin", "at": [10, 1.5, 0] },
      { "kind": "checkpoint", "at": [20, 3, 0] },
      { "kind": "tnt", "at": [25, 0, 0] },
      { "kind": "drums", "at": [30, 2, 0], "drums": [34, 5, 3], "count": 5 },
      { "kind": "drums", "at": [31, 2, 0], "drums": [35, 5, 3] },
      { "kind": "platform", "at": [40, 1, 0], "length": 6, "speed": -20 },
      { "kind": "platform", "at": [41, 1, 0] },
      { "kind": "crowd", "at": [45, 0, 7], "people": 4 },
      { "kind": "stable9", "at": [50, 2, 0], "size": [4, 6, 8] },
      { "kind": "stable9off", "at": [55, 2, 0], "size": [1, 6, 8] },
      { "kind": "zoomOut", "at": [12, 2, 0], "size": [2, 8, 4] },
      { "kind": "zoomIn", "at": [14, 2, 0], "size": [2, 8, 4] },
      { "kind": "water", "at": [16, -2, 0], "size": [6, 1, 8] } ])"),
                                "Desert.json");
  ASSERT_TRUE(r.file) << r.error;
  const std::vector<Item>& items = r.file->stages[1].items;
  ASSERT_EQ(items.size(), 13u);
  // Follows the order of the JSON list above entry by entry; an item added there needs its kind
  // added at the same place here, and the size check raised with it.
  const ItemKind kinds[] = {ItemKind::kCoin,     ItemKind::kCheckpoint, ItemKind::kTnt,
                            ItemKind::kDrums,    ItemKind::kDrums,      ItemKind::kPlatform,
                            ItemKind::kPlatform, ItemKind::kCrowd,      ItemKind::kStable9,
                            ItemKind::kStable9Off, ItemKind::kZoomOut,  ItemKind::kZoomIn,
                            ItemKind::kWater};
  // Indexes `kinds` by the number of loaded items, which stays in bounds only because the size was
  // asserted to be 13 just before.
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].kind, kinds[i]) << "items[" << i << "]";
  EXPECT_FLOAT_EQ(items[1].at.y, 3.f);
  // The "drums" key is a second position next to "at" and lands in drumsAt. Its z of 3 differs
  // from the z of 0 in "at", so mixing up the two would show.
  EXPECT_FLOAT_EQ(items[3].drumsAt.z, 3.f);
  EXPECT_EQ(items[3].count, 5);
  EXPECT_EQ(items[4].count, 3) << "three drums unless told otherwise";
  EXPECT_FLOAT_EQ(items[5].length, 6.f);
  EXPECT_FLOAT_EQ(items[5].speed, -20.f) << "a platform may turn either way";
  // The bare platform: 8 long and turning at 15 when the file gives neither.
  EXPECT_FLOAT_EQ(items[6].length, 8.f);
  EXPECT_FLOAT_EQ(items[6].speed, 15.f);
  EXPECT_EQ(items[7].people, 4);
  EXPECT_FLOAT_EQ(items[8].size.x, 4.f);
  EXPECT_FLOAT_EQ(items[12].size.x, 6.f);
  EXPECT_FLOAT_EQ(items[12].at.y, -2.f);
}

// Several kinds share the fields `length`, `height` and `seconds`, but a default belongs to the
// kind and not to the field. A tube is 4.5 high and a crate 7 when nothing is given, so both are
// checked.
TEST(StageFileTest, RidesAndTrapsReadTheirFieldsAndDefaults) {
  LoadResult r = parseStageFile(withItems(R"([
      { "kind": "carrier", "at": [10, 0, 0], "to": [30, 4, 0], "look": "cableCar", "seconds": 4, "length": 14 },
      { "kind": "carrier", "at": [10, 0, 0], "to": [30, 0, 0], "look": "boat" },
      { "kind": "bridge", "at": [40, 1, 0], "length": 12 },
      { "kind": "tube", "at": [50, 1, 0], "length": 20 },
      { "kind": "stones", "at": [60, 1, 0], "height": 12 },
      { "kind": "crate", "at": [62, 1, 0] },
      { "kind": "rolling", "at": [70, 2, 0], "drums": [80, 3, 0] },
      { "kind": "punch", "at": [90, 0, 0] },
      { "kind": "heli", "at": [100, 0, 0], "to": [130, 2, 0], "seconds": 9 },
      { "kind": "heli", "at": [140, 0, 0] } ])"),
                                "Desert.json");
  ASSERT_TRUE(r.file) << r.error;
  const std::vector<Item>& items = r.file->stages[1].items;
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[0].carrier, CarrierKind::kCableCar);
  EXPECT_FLOAT_EQ(items[0].to.y, 4.f);
  EXPECT_FLOAT_EQ(items[0].seconds, 4.f);
  EXPECT_FLOAT_EQ(items[0].length, 14.f);
  EXPECT_EQ(items[1].carrier, CarrierKind::kBoat);
  EXPECT_FLOAT_EQ(items[1].seconds, 6.f) << "a six-second trip on a six-metre deck by default";
  EXPECT_FLOAT_EQ(items[1].length, 6.f);
  EXPECT_FLOAT_EQ(items[2].length, 12.f);
  // The tube gives only its length, so this is the tube's own default; the stones after it give 12
  // and the crate again gives none.
  EXPECT_FLOAT_EQ(items[3].height, 4.5f);
  EXPECT_FLOAT_EQ(items[4].height, 12.f);
  EXPECT_FLOAT_EQ(items[5].height, 7.f);
  EXPECT_EQ(items[6].count, 3);
  EXPECT_FLOAT_EQ(items[6].drumsAt.x, 80.f);
  EXPECT_EQ(items[7].kind, ItemKind::kPunch);
  // toGiven tells a landing point written in the file from one left out, which the coordinates in
  // `to` could not do by themselves. A heli may leave "to" out, whereas a carrier without it is an
  // error, as the broken-items table shows.
  EXPECT_TRUE(items[8].toGiven);
  EXPECT_FLOAT_EQ(items[8].to.y, 2.f);
  EXPECT_FLOAT_EQ(items[8].seconds, 9.f);
  EXPECT_FALSE(items[9].toGiven) << "the builder puts it down further along the track";
  EXPECT_FLOAT_EQ(items[9].seconds, 6.f);
}

// Some keys here are stored under another name: "sign" goes into `to` and sets toGiven, and
// "point" becomes the flag toBike. Renaming a key or reusing `to` for these kinds has to keep that
// mapping.
TEST(StageFileTest, TeachingPiecesReadTheirFieldsAndDefaults) {
  LoadResult r = parseStageFile(withItems(R"([
      { "kind": "tutorial", "at": [5, 3, 0], "prompt": "brake" },
      { "kind": "tutorial", "at": [9, 3, 0], "prompt": "tilt", "text": "LEAN!", "size": [1, 4, 8], "sign": [20, 4, 4] },
      { "kind": "cameraTarget", "at": [30, 3, 0], "point": "ahead" },
      { "kind": "cameraTarget", "at": [40, 3, 0], "point": "bike", "size": [1, 6, 8] },
      { "kind": "drone", "at": [50, 0, 0] },
      { "kind": "gate", "at": [60, 0, 0] },
      { "kind": "spinner", "at": [70, 0, 0] },
      { "kind": "spinner", "at": [80, 0, 0], "height": 5, "length": 8, "speed": -60 } ])"),
                                "Desert.json");
  ASSERT_TRUE(r.file) << r.error;
  const std::vector<Item>& items = r.file->stages[1].items;
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0].prompt, "brake");
  // A tutorial without "text" loads with an empty string and is no error.
  EXPECT_EQ(items[0].text, "") << "the prompt's own words";
  EXPECT_FALSE(items[0].toGiven) << "the sign stands where the builder puts it";
  // The trigger size is optional for these kinds and its default differs: 6 high for a tutorial, 8
  // high for a cameraTarget. Water, stable9 and farView have no such default for "size".
  EXPECT_FLOAT_EQ(items[0].size.y, 6.f);
  EXPECT_EQ(items[1].text, "LEAN!");
  EXPECT_TRUE(items[1].toGiven);
  EXPECT_FLOAT_EQ(items[1].to.x, 20.f);
  EXPECT_FLOAT_EQ(items[1].size.y, 4.f);
  // "ahead" gives false and "bike" gives true; any other word is refused rather than taken as one
  // of the two.
  EXPECT_FALSE(items[2].toBike);
  EXPECT_FLOAT_EQ(items[2].size.y, 8.f);
  EXPECT_TRUE(items[3].toBike);
  EXPECT_FLOAT_EQ(items[3].size.x, 1.f);
  EXPECT_FLOAT_EQ(items[4].height, 2.5f);
  EXPECT_EQ(items[5].kind, ItemKind::kGate);
  EXPECT_FLOAT_EQ(items[6].height, 3.5f);
  EXPECT_FLOAT_EQ(items[6].length, 6.f);
  // A spinner and a platform both use `speed`, with defaults of 120 and 15.
  EXPECT_FLOAT_EQ(items[6].speed, 120.f);
  EXPECT_FLOAT_EQ(items[7].height, 5.f);
  EXPECT_FLOAT_EQ(items[7].length, 8.f);
  EXPECT_FLOAT_EQ(items[7].speed, -60.f) << "either way round";
}

// Covers fields that are absent, of the wrong type, out of range or misspelt. The error has to
// carry the entry's index as well as the field, so that one bad item can be found in a long list.
TEST(StageFileTest, BrokenItemsNameTheEntryAndTheField) {
  struct Case {
    std::string items;
    std::string error;
  };
  const std::string prefix = R"(Desert.json: stage 1, field )";
  // The kinds in the order the message lists them. The text is compared exactly, so a new kind has
  // to be added at the matching position and not just anywhere.
  const std::string kinds =
      "coin, checkpoint, tnt, drums, platform, crowd, stable9, stable9off, zoomOut, zoomIn, "
      "water, farView, carrier, punch, heli, ball, bridge, rolling, tube, stones, banner, crate, "
      "tutorial, cameraTarget, drone, gate, spinner";
  // Many rows sit just past a limit: 31 people for 30, 13 drums for 12, and a tutorial text of 49
  // bytes for 48. The heli lands at x 14 from x 3, which is 11 m and short of the required 12. The
  // "ramp" row puts two valid coins first, so that items[2] proves the index is counted and not
  // fixed at 0. Rows ending in "got nothing" mark the fields that have no default.
  const Case cases[] = {
      {R"({ "kind": "coin" })", prefix + R"("items": expected a list of at most 2000 entries, got {"kind":"coin"})"},
      {R"([ 7 ])", prefix + R"("items[0]": expected an object, got 7)"},
      {R"([ { "kind": "coin", "at": [1, 1, 0] }, { "kind": "coin", "at": [2, 1, 0] },
            { "kind": "ramp", "at": [3, 1, 0] } ])",
       prefix + R"("items[2].kind": expected one of )" + kinds + R"(, got "ramp")"},
      {R"([ { "at": [3, 1, 0] } ])",
       prefix + R"("items[0].kind": expected one of )" + kinds + R"(, got nothing)"},
      {R"([ { "kind": "coin", "at": [3, 1] } ])",
       prefix + R"("items[0].at": expected a list of 3 numbers from -10000 to 10000, got [3,1])"},
      {R"([ { "kind": "drums", "at": [3, 1, 0] } ])",
       prefix + R"("items[0].drums": expected a list of 3 numbers from -10000 to 10000, got nothing)"},
      {R"([ { "kind": "drums", "at": [3, 1, 0], "drums": [4, 4, 3], "count": 2.5 } ])",
       prefix + R"("items[0].count": expected a whole number from 1 to 12, got 2.5)"},
      {R"([ { "kind": "drums", "at": [3, 1, 0], "drums": [4, 4, 3], "count": 0 } ])",
       prefix + R"("items[0].count": expected a whole number from 1 to 12, got 0)"},
      {R"([ { "kind": "platform", "at": [3, 1, 0], "length": 0 } ])",
       prefix + R"("items[0].length": expected a positive number up to 1000, got 0)"},
      {R"([ { "kind": "platform", "at": [3, 1, 0], "speed": "fast" } ])",
       prefix + R"("items[0].speed": expected a number from -3600 to 3600, got "fast")"},
      // Numbers a float cannot hold are not numbers to the stage.
      {R"([ { "kind": "platform", "at": [3, 1, 0], "speed": 1e39 } ])",
       prefix + R"("items[0].speed": expected a number from -3600 to 3600, got 1e+39)"},
      {R"([ { "kind": "platform", "at": [3, 1, 0], "length": 1e300 } ])",
       prefix + R"("items[0].length": expected a positive number up to 1000, got 1e+300)"},
      {R"([ { "kind": "coin", "at": [3, -1e39, 0] } ])",
       prefix + R"("items[0].at": expected a list of 3 numbers from -10000 to 10000, got [3,-1e+39,0])"},
      {R"([ { "kind": "crowd", "at": [3, 0, 7], "people": 31 } ])",
       prefix + R"("items[0].people": expected a whole number from 1 to 30, got 31)"},
      {R"([ { "kind": "water", "at": [3, -2, 0] } ])",
       prefix + R"("items[0].size": expected a list of 3 positive numbers up to 1000, got nothing)"},
      {R"([ { "kind": "stable9", "at": [3, 2, 0], "size": [4, -6, 8] } ])",
       prefix + R"("items[0].size": expected a list of 3 positive numbers up to 1000, got [4,-6,8])"},
      {R"([ { "kind": "carrier", "at": [3, 0, 0], "look": "boat" } ])",
       prefix + R"("items[0].to": expected a list of 3 numbers from -10000 to 10000, got nothing)"},
      {R"([ { "kind": "carrier", "at": [3, 0, 0], "to": [20, 0, 0], "look": "ship" } ])",
       prefix + R"("items[0].look": expected one of boat, lift, cableCar, got "ship")"},
      {R"([ { "kind": "carrier", "at": [3, 0, 0], "to": [20, 0, 0], "look": "lift", "seconds": 0 } ])",
       prefix + R"("items[0].seconds": expected a positive number up to 600, got 0)"},
      {R"([ { "kind": "heli", "at": [3, 0, 0], "to": [14, 0, 0] } ])",
       prefix + R"("items[0].to": expected a point at least 12 m further along x than "at", got [14,0,0])"},
      {R"([ { "kind": "heli", "at": [3, 0, 0], "to": [30, 0] } ])",
       prefix + R"("items[0].to": expected a list of 3 numbers from -10000 to 10000, got [30,0])"},
      {R"([ { "kind": "tutorial", "at": [3, 3, 0] } ])",
       prefix + R"("items[0].prompt": expected one of brake, tilt, jump, got nothing)"},
      {R"([ { "kind": "tutorial", "at": [3, 3, 0], "prompt": "wheelie" } ])",
       prefix + R"("items[0].prompt": expected one of brake, tilt, jump, got "wheelie")"},
      {R"([ { "kind": "tutorial", "at": [3, 3, 0], "prompt": "jump", "text": "TAP JUMP AT THE LIP, THEN TAP IT AGAIN AND AGAIN!" } ])",
       prefix + R"("items[0].text": expected at most 48 bytes, got "TAP JUMP AT THE LIP, THEN TAP IT AGA...)"},
      {R"([ { "kind": "tutorial", "at": [3, 3, 0], "prompt": "jump", "sign": [9, 4] } ])",
       prefix + R"("items[0].sign": expected a list of 3 numbers from -10000 to 10000, got [9,4])"},
      {R"([ { "kind": "cameraTarget", "at": [3, 3, 0], "point": "rider" } ])",
       prefix + R"("items[0].point": expected one of ahead, bike, got "rider")"},
      {R"([ { "kind": "drone", "at": [3, 0, 0], "height": 0 } ])",
       prefix + R"("items[0].height": expected a positive number up to 20, got 0)"},
      {R"([ { "kind": "spinner", "at": [3, 0, 0], "length": 40 } ])",
       prefix + R"("items[0].length": expected a positive number up to 30, got 40)"},
      {R"([ { "kind": "bridge", "at": [3, 0, 0] } ])",
       prefix + R"("items[0].length": expected a positive number up to 1000, got nothing)"},
      {R"([ { "kind": "tube", "at": [3, 0, 0], "length": 20, "height": -1 } ])",
       prefix + R"("items[0].height": expected a positive number up to 1000, got -1)"},
      {R"([ { "kind": "rolling", "at": [3, 2, 0], "drums": [9, 2, 0], "count": 13 } ])",
       prefix + R"("items[0].count": expected a whole number from 1 to 12, got 13)"},
      {R"([ { "kind": "farView", "at": [3, 2, 0] } ])",
       prefix + R"("items[0].size": expected a list of 3 positive numbers up to 1000, got nothing)"},
  };
  for (const Case& c : cases) {
    LoadResult r = parseStageFile(withItems(c.items), "Desert.json");
    EXPECT_FALSE(r.file) << c.error;
    // Prints the items text on a mismatch, since several rows differ only in one value and their
    // messages look alike.
    EXPECT_EQ(r.error, c.error) << c.items;
  }
}

// The key is optional: left out, the file loads with kNone, while a wrong word or a value that is
// not a string fails the whole load instead of falling back to kNone.
TEST(StageFileTest, TheLookMayMakeThePlainAndWaterReflective) {
  struct Case {
    std::string value;  // empty: the key left out
    ReflectiveKind kind;
    std::string error;
  };
  // Has no stage number, unlike the messages above, because the look belongs to the file and not
  // to a stage.
  const std::string prefix = R"(Marine.json: field "look.reflective": expected one of water, ice, got )";
  // Values carry their own JSON quotes, so that `true` can be passed as a real boolean. The kind
  // in the two failing rows is never compared, as no file comes back.
  const Case cases[] = {
      {"", ReflectiveKind::kNone, ""},
      {R"("water")", ReflectiveKind::kWater, ""},
      {R"("ice")", ReflectiveKind::kIce, ""},
      {R"("lava")", ReflectiveKind::kNone, prefix + R"("lava")"},
      {"true", ReflectiveKind::kNone, prefix + "true"},
  };
  for (const Case& c : cases) {
    std::string text = file(kGoodStage);
    if (!c.value.empty()) {
      // Must match the text in file() to the character, spaces included. If it is not found,
      // find() returns npos and replace() throws std::out_of_range.
      const std::string key = R"("plainHeight": -2)";
      // Puts the new key straight after plainHeight, inside "look": for ice the text becomes
      // "plainHeight": -2, "reflective": "ice".
      text.replace(text.find(key), key.size(), key + R"(, "reflective": )" + c.value);
    }
    LoadResult r = parseStageFile(text, "Marine.json");
    // Checked for every row: an empty expected error means that the load has to succeed without a
    // message.
    EXPECT_EQ(r.error, c.error) << c.value;
    if (r.file) {
      EXPECT_EQ(r.file->look.reflective, c.kind) << c.value;
    }
  }
}

// Runs over the real data, so an edit to a shipped stage can fail here without any change in code.
// The checks are about layout along x only; they do not show that a rider can make the jumps.
TEST(StageFileTest, TheShippedStagesLoadAndCanBeFinished) {
  // The same word picks the file and has to match the "environment" written inside it.
  for (const char* scene : {"Marine", "City", "Desert", "Snow"}) {
    LoadResult r = loadStageFile(stageFilePath(scene));
    ASSERT_TRUE(r.file) << r.error;
    EXPECT_EQ(r.file->environment, scene);
    EXPECT_EQ(r.file->stages.size(), 21u) << scene << ": stages 0 to 20";
    for (size_t i = 0; i < r.file->stages.size(); ++i) {
      const Stage& s = r.file->stages[i];
      EXPECT_FALSE(s.track.empty()) << scene << " stage " << i;
      EXPECT_GT(s.finish.x, s.start.x) << scene << " stage " << i << ": the finish lies ahead";
      // Adds up all segments, gaps included, since a gap takes up track length too. With
      // kGoodStage as the example, 30 + 10 + 6 + 40 = 86 from x -20 ends at x 66, past its finish
      // at 60.
      float length = 0;
      for (const Segment& seg : s.track) length += seg.length;
      EXPECT_GE(s.originX + length, s.finish.x) << scene << " stage " << i << ": ground reaches the finish";
      for (const Item& item : s.items) {
        EXPECT_GE(item.at.x, s.originX) << scene << " stage " << i << ": items stand along the track";
        if (item.kind == ItemKind::kCoin) {
          // Strictly less: a coin exactly on the finish line counts as out of reach.
          EXPECT_LT(item.at.x, s.finish.x)
              << scene << " stage " << i << ": a coin past the line cannot be taken";
        }
      }
    }
  }
}

// Loads keep the parse of a file's last text: every rewrite must still be seen,
// the same size included, and a broken file in between must neither stick nor
// hide the next good one.
TEST(StageFileTest, AFileRewrittenInPlaceLoadsItsNewContent) {
  test::TempDir dir{"rr-stagefile"};
  const auto path = dir / "Desert.json";
  // The stream is a temporary that truncates the file, writes, and closes at the end of the
  // statement, so the text is on disk before the load that follows. A named stream kept open could
  // leave it in the buffer.
  const auto write = [&](const std::string& text) { std::ofstream(path) << text; };
  std::string renamed = kGoodStage;
  // Swaps five characters for five, so both versions have the same length and the file's size
  // cannot give the change away.
  renamed.replace(renamed.find("\"One\""), 5, "\"Two\"");
  struct Step {
    std::string text;
    const char* name;  // of stage 1, or nullptr when the load must fail
  };
  // The second step is the rewrite of equal size. The third keeps only the first 200 characters,
  // which ends inside "look" and is not valid JSON. The fourth brings back the text from before
  // the break, and the fifth the very first one, so neither the error nor an older parse may be
  // served in its place.
  const Step steps[] = {{file(kGoodStage), "One"},
                        {file(renamed), "Two"},
                        {file(renamed).substr(0, 200), nullptr},
                        {file(renamed), "Two"},
                        {file(kGoodStage), "One"}};
  for (const Step& step : steps) {
    write(step.text);
    const LoadResult r = loadStageFile(path);
    if (!step.name) {
      EXPECT_FALSE(r.file);
      // Only looks for the file's name, because the parser's part of the message depends on where
      // the text was cut.
      EXPECT_NE(r.error.find("Desert.json"), std::string::npos) << r.error;
      continue;
    }
    ASSERT_TRUE(r.file) << r.error;
    ASSERT_EQ(r.file->stages.size(), 2u);
    EXPECT_EQ(r.file->stages[1].name, step.name);
  }
}

}  // namespace
}  // namespace rr::stages
