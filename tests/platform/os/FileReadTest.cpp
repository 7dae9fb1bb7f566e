// Reading files the game does not trust: only regular files, a size limit, a
// bounded nesting depth, and every failure one line naming the file.

#include "platform/os/FileRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace rr {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own under the system's temporary folder and removes it with
// its contents afterwards.
class FileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
    // string holds the real name only after the call.
    std::string pattern = (fs::temp_directory_path() / "rr-fileread-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  fs::path dir_;
};

TEST_F(FileReadTest, ReadsRegularFilesAndLinksToThem) {
  const fs::path file = write("a.json", "{\"a\": 1}");
  fs::create_symlink(file, dir_ / "link.json");
  std::string error;
  // The "?" turns a failed read into an ordinary mismatch instead of an exception.
  EXPECT_EQ(readInputFile(file, &error).value_or("?"), "{\"a\": 1}");
  EXPECT_EQ(readInputFile(dir_ / "link.json", &error).value_or("?"), "{\"a\": 1}");
  const std::optional<nlohmann::json> j = readJsonFile(file, &error);
  ASSERT_TRUE(j) << error;
  EXPECT_EQ((*j)["a"], 1);
}

TEST_F(FileReadTest, RefusesWhatIsNoRegularFileOrTooLarge) {
  fs::create_symlink("/dev/zero", dir_ / "zero.json");
  // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero has no end,
  // so a reader that did not check the file type would hang here instead of failing.
  ASSERT_EQ(mkfifo((dir_ / "fifo.json").c_str(), 0600), 0);
  // One byte over the limit of 100 passed below.
  const fs::path big = write("big.json", std::string(101, ' '));
  const struct {
    fs::path file;
    std::string error;
  } cases[] = {
      {dir_ / "zero.json", (dir_ / "zero.json").string() + ": is not a regular file"},
      {dir_ / "fifo.json", (dir_ / "fifo.json").string() + ": is not a regular file"},
      {dir_, dir_.string() + ": is not a regular file"},
      {dir_ / "none.json", (dir_ / "none.json").string() + ": cannot be read (No such file or directory)"},
      {big, big.string() + ": is larger than 100 bytes"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(readInputFile(c.file, &error, 100)) << c.file;
    EXPECT_EQ(error, c.error);
  }
}

TEST(JsonText, EveryParserFailureIsOneLineNamingTheFileAndPlace) {
  // Byte positions count from 1: in the third text the bad byte follows seven others and is
  // reported as byte 8. It is described in words, so the raw byte does not get into the message.
  // 1e400 is valid JSON syntax but exceeds the range of a double.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"{\"a\": 1e400}", "f.json: not valid JSON (number overflow parsing '1e400')"},
      {std::string(65, '[') + std::string(65, ']'), "f.json: not valid JSON (nested deeper than 64 levels)"},
      {"{\"a\": \"\xff\"}", "f.json: not valid JSON (unexpected bytes, at byte 8)"},
      {"", "f.json: not valid JSON (unexpected end of input; expected '[', '{', or a literal, at byte 1)"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseJsonText(c.text, "f.json", &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // Exactly 64 levels are accepted, against the 65 refused above, which pins the limit from both
  // sides.
  EXPECT_TRUE(parseJsonText(std::string(64, '[') + std::string(64, ']'), "f.json", &error)) << error;
  // The last argument decides whether comments are accepted; the same text fails on the next line
  // without it.
  EXPECT_TRUE(parseJsonText("// note\n{}", "f.json", &error, true)) << error;
  EXPECT_FALSE(parseJsonText("// note\n{}", "f.json", &error, false));
}

TEST(Utf8, TellsWellFormedTextFromOtherBytes) {
  // Counting continuation bytes is not enough: the overlong, surrogate and out-of-range cases have
  // the right number of them and are still refused. In the last case the lead byte e2 announces
  // three bytes and only two are there.
  const struct {
    std::string text;
    bool utf8;
  } cases[] = {
      {"plain", true},          {"caf\xc3\xa9", true},       {"\xf0\x9f\x8f\x8d", true},
      {"\xff", false},          {"\xc3", false},             {"\xc0\xaf", false},  // overlong
      {"\xed\xa0\x80", false},  // a surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"ab\xe2\x82", false},    // cut short
  };
  // PrintToString escapes the bytes, which keeps failure output readable.
  for (const auto& c : cases) EXPECT_EQ(isUtf8(c.text), c.utf8) << testing::PrintToString(c.text);
}

}  // namespace
}  // namespace rr
