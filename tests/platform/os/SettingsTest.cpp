/*
 * Loads settings from JSON, lays single overrides given as text over them, and reads both back
 * through typed getters. A later override replaces the loaded value under the same key. A load
 * that fails returns false, logs the reason with the file's name and leaves earlier values in
 * place.
 */
#include "platform/os/Settings.h"

#include <gtest/gtest.h>

#include "platform/log/Log.h"

namespace rr {
namespace {

TEST(SettingsTest, FileValuesAndCommandLineOverrides) {
  Log log;
  Settings s;
  ASSERT_TRUE(s.loadText(R"({"privacy": "https://example.org/p", "testDevices": ["a", "b"],
                             "bannerSeconds": 30, "ads": true})",
                         "settings.json", log));
  EXPECT_EQ(s.getString("privacy"), "https://example.org/p");
  EXPECT_EQ(s.getList("testDevices"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s.getNumber("bannerSeconds"), 30);
  EXPECT_TRUE(s.getBool("ads"));
  EXPECT_EQ(s.getString("missing", "fallback"), "fallback");

  // Overrides arrive as plain text, yet read back through the getter for each kind: "x,y,z" splits
  // at the commas into three entries and "12.5" becomes a number.
  s.setFromText("testDevices", "x,y,z");
  s.setFromText("bannerSeconds", "12.5");
  s.setFromText("ads", "false");
  s.setFromText("privacy", "https://example.org/other");
  EXPECT_EQ(s.getList("testDevices"), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(s.getNumber("bannerSeconds"), 12.5);
  // The fallback is true, so a false result can only come from the stored value.
  EXPECT_FALSE(s.getBool("ads", true));
  EXPECT_EQ(s.getString("privacy"), "https://example.org/other");
}

TEST(SettingsTest, MalformedFilesNameTheProblemAndChangeNothing) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The first two texts fail in the parser, the others only after parsing, because of their shape.
  // Positions count from 1: in "{ not json" the "o" that breaks the literal is byte 4.
  const Case cases[] = {
      {"{ not json",
       "Settings file bad.json: not valid JSON (invalid literal; last read: '{ no'; expected "
       "string literal, at byte 4)"},
      {R"({"big": 1e400})",
       "Settings file bad.json: not valid JSON (number overflow parsing '1e400')"},
      {"[1, 2]", "Settings file \"bad.json\" is not a JSON object"},
      {R"({"nested": {"a": 1}})",
       "Settings file \"bad.json\": \"nested\" must be a string, a number, true/false or a list of "
       "strings"},
  };
  for (const Case& c : cases) {
    Log log;
    Settings s;
    // Set before loading, so that a load which cleared the settings before failing would be
    // noticed.
    s.setFromText("kept", "yes");
    EXPECT_FALSE(s.loadText(c.text, "bad.json", log)) << c.text;
    EXPECT_TRUE(log.contains(c.error)) << c.text;
    EXPECT_EQ(s.getString("kept"), "yes");
    EXPECT_FALSE(s.has("nested"));
  }
  Log log;
  Settings s;
  EXPECT_FALSE(s.loadFile("/nonexistent/settings.json", log));
  EXPECT_TRUE(log.contains(
      "Settings file /nonexistent/settings.json: cannot be read (No such file or directory)"));
  // This device has no end, so it must be refused by type before its contents are read.
  EXPECT_FALSE(s.loadFile("/dev/zero", log));
  EXPECT_TRUE(log.contains("Settings file /dev/zero: is not a regular file"));
}

}  // namespace
}  // namespace rr
