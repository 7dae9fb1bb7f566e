/*
 * Checks how the data folder is located, created with private modes, used as a boundary for
 * resolving paths and written to, and how a log file is opened. Nearly all of it runs against a
 * real file system inside a TempDir, with mode bits, contents and directory listings read back
 * through the helpers below. The umask and the environment belong to the whole process, so tests
 * that change them do it through scoped guards that put the old state back. Refusals are checked
 * by result and by the reason given, since callers and users see that text.
 */
#include <gtest/gtest.h>

#include "support/UmaskGuard.h"
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/os/DataFolder.h"
#include "support/TempDir.h"

namespace rr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Goes through ::stat, so for a symbolic link it reports the target's mode. The mask drops the
// file type bits and keeps the permission, setuid, setgid and sticky bits. If stat fails, the
// zero-initialised struct makes the result 0 and the test carries on after the recorded failure.
unsigned modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// A file that cannot be opened reads as an empty string, the same as an empty file, so compare
// against non-empty contents to prove that a file exists.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Lists one level only, in whatever order the system gives. Sort the result before comparing when
// more than one entry is expected. A missing folder throws.
std::vector<std::string> entriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

using test::UmaskGuard;

// Sets (or, given null, removes) an environment variable for one scope.
class EnvGuard {
 public:
  // The old value is copied before setenv runs, because the pointer from getenv may no longer hold
  // it afterwards. The name itself is kept as a pointer, so it must outlive the guard; string
  // literals do.
  EnvGuard(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // A variable that was unset is removed again, while one that was set to an empty string gets the
  // empty string back. The optional keeps these two cases apart.
  ~EnvGuard() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolderTest, DefaultFolderFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    fs::path expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/ramprider"},
      {nullptr, "/home/rider/.local/share/ramprider"},
      {"", "/home/rider/.local/share/ramprider"},
      {"relative/xdg", "/home/rider/.local/share/ramprider"},  // Relative values are ignored.
  };
  EnvGuard home("HOME", "/home/rider");
  for (const Case& c : cases) {
    EnvGuard xdg("XDG_DATA_HOME", c.xdg);
    // Null stands for an unset variable and cannot be streamed as text, hence the substitute.
    EXPECT_EQ(defaultDataFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(DataFolderTest, CreatedFoldersArePrivateAndExistingOnesKeepTheirMode) {
  // With a umask of 0 the system strips no permission bits, so the 0700 expected below has to come
  // from the mode the code asks for and not from a strict umask of whoever runs the test.
  UmaskGuard permissive(0);
  TempDir dir;
  fs::create_directory(dir / "shared");
  ::chmod((dir / "shared").c_str(), 0755);
  Log log;
  // Three levels are missing below "shared", so the intermediate folders are checked as well as
  // the last one.
  const fs::path folder = dir / "shared" / "new" / "deeper" / "ramprider";
  ASSERT_TRUE(ensurePrivateFolder(folder, log));
  EXPECT_EQ(modeOf(dir / "shared"), 0755u);
  EXPECT_EQ(modeOf(dir / "shared" / "new"), 0700u);
  EXPECT_EQ(modeOf(dir / "shared" / "new" / "deeper"), 0700u);
  EXPECT_EQ(modeOf(folder), 0700u);

  ::chmod(folder.c_str(), 0750);
  EXPECT_TRUE(ensurePrivateFolder(folder, log));
  EXPECT_EQ(modeOf(folder), 0750u);
  EXPECT_TRUE(log.history().empty());
}

TEST(DataFolderTest, AFolderThatCannotBeCreatedIsReportedOnce) {
  TempDir dir;
  std::ofstream(dir / "file") << "x";
  Log log;
  // The parent is a regular file, so creation fails even for root, which a test based on missing
  // permissions could not promise.
  const fs::path folder = dir / "file" / "ramprider";
  EXPECT_FALSE(ensurePrivateFolder(folder, log));
  ASSERT_EQ(log.history().size(), 1u);
  EXPECT_EQ(log.history()[0].level, LogLevel::kError);
  EXPECT_EQ(log.history()[0].text, "Could not create the folder \"" + folder.string() + "\" (\"" +
                                       (dir / "file").string() + "\" exists and is not a folder)");
}

TEST(DataFolderTest, PersistentDataPathIsLaidOutAsOnThePhones) {
  UmaskGuard permissive(0);
  TempDir dir;
  Log log;
  // The path is compared before the next call creates it: computing it does not need the folders
  // to exist.
  EXPECT_EQ(persistentDataPath(dir.path()), dir / "storage/Android/data/ramprider/files");
  ASSERT_TRUE(ensurePersistentDataPath(dir.path(), log));
  EXPECT_EQ(modeOf(persistentDataPath(dir.path())), 0700u);
  EXPECT_EQ(modeOf(dir / "storage"), 0700u);
}

TEST(DataFolderTest, ResolvesPathsThatStayInsideTheDataFolder) {
  TempDir dir;
  const fs::path data = dir / "ramprider";
  const fs::path files = persistentDataPath(data);
  struct Case {
    fs::path base;
    std::string relative;
    std::optional<fs::path> expected;
  };
  // The files folder lies five levels below the data folder
  // (storage/Android/data/ramprider/files). Four ".." therefore reach storage, five reach the data
  // folder itself, and a sixth leaves it. Path comparison is lexical, so a trailing slash in the
  // input has to survive into the expected value. An absolute path is judged by where it points:
  // one inside the folder is accepted with an empty base, /etc/passwd is not. The
  // "ramprider-other" case would pass a plain string prefix test, so whole components must be
  // compared.
  const Case cases[] = {
      {files, "../../../../DCIM/", data / "storage/DCIM/"},
      {"", files.string() + "/../../../../DCIM/", data / "storage/DCIM/"},
      {files, "shots/./a.png", files / "shots/a.png"},
      {files, "../../../../../DCIM", data / "DCIM"},
      {files, "../../../../../", data / ""},
      {files, "../../../../../../DCIM", std::nullopt},
      {files, "/etc/passwd", std::nullopt},
      {files, "../../../../../../ramprider-other/x", std::nullopt},  // A name sharing the prefix.
      {dir.path(), "ramprider", data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base.string() + " + " + c.relative);
    std::string whyNot;
    const auto resolved = resolveInside(data, c.base, c.relative, &whyNot);
    EXPECT_EQ(resolved, c.expected);
    EXPECT_EQ(whyNot.empty(), c.expected.has_value()) << whyNot;
    if (!c.expected) {
      EXPECT_NE(whyNot.find("is outside the data folder"), std::string::npos);
    }
  }
}

TEST(DataFolderTest, RefusesASymbolicLinkOnTheWay) {
  TempDir dir;
  const fs::path data = dir / "ramprider";
  const fs::path files = persistentDataPath(data);
  fs::create_directories(files);
  fs::create_directory(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", data / "storage" / "DCIM");
  fs::create_directory_symlink(files, files / "loop");  // Pointing inside is refused too.
  // The link is met as the last component, then in the middle of a path whose remainder does not
  // exist, then below the files folder itself.
  for (const std::string relative :
       {"../../../../DCIM/", "../../../../DCIM/new/shot.png", "loop/shot.png"}) {
    std::string whyNot;
    EXPECT_EQ(resolveInside(data, files, relative, &whyNot), std::nullopt) << relative;
    EXPECT_NE(whyNot.find("is a symbolic link"), std::string::npos) << whyNot;
  }
  // The data folder itself may be reached through a link.
  fs::create_directory_symlink(data, dir / "link-to-data");
  const fs::path linkedFiles = persistentDataPath(dir / "link-to-data");
  // The result keeps the spelling through the link instead of the resolved target, and a null
  // reason pointer is accepted.
  EXPECT_EQ(resolveInside(dir / "link-to-data", linkedFiles, "x.png", nullptr),
            linkedFiles / "x.png");
}

TEST(DataFolderTest, WritesFilesWhole) {
  UmaskGuard permissive(0);
  TempDir dir;
  Log log;
  const fs::path file = dir / "new" / "shots" / "shot.png";
  // The length is given because the text contains a zero byte; without it the string would end
  // after "PNG" and the test would miss a write that stops there.
  const std::string binary("\x89PNG\0\r\n", 7);
  ASSERT_TRUE(writeFileAtomically(file, binary, log));
  EXPECT_EQ(readFile(file), binary);
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(dir / "new"), 0700u);

  ::chmod(file.c_str(), 0644);
  const std::byte bytes[] = {std::byte{1}, std::byte{2}};
  // The second write is shorter than the first (2 bytes after 7), so old bytes left at the end
  // would show up. The mode was loosened to 0644 just before, and the replacement must come out as
  // 0600 again instead of inheriting it.
  ASSERT_TRUE(writeFileAtomically(file, std::span<const std::byte>(bytes), log));
  EXPECT_EQ(readFile(file), "\x01\x02");
  EXPECT_EQ(modeOf(file), 0600u);
  // A single entry shows that no temporary file stays behind next to the target.
  EXPECT_EQ(entriesOf(file.parent_path()), std::vector<std::string>{"shot.png"});
  EXPECT_TRUE(log.history().empty());
}

TEST(DataFolderTest, AFailedWriteReportsWhyAndLeavesNoTemporaryFile) {
  TempDir dir;
  std::ofstream(dir / "file") << "x";
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "file", dir / "link.png");
  struct Case {
    fs::path target;
    std::string reason;
  };
  const Case cases[] = {
      {dir / "file" / "shot.png", "\"" + (dir / "file").string() + "\" exists and is not a folder"},
      {dir / "folder", "it is not a regular file"},
      {dir / "link.png", "it is a symbolic link"},
  };
  for (const Case& c : cases) {
    // A new log for each case lets the size check mean exactly one line per failed write.
    Log log;
    std::string error;
    EXPECT_FALSE(writeFileAtomically(c.target, "bytes", log, &error));
    EXPECT_EQ(error, c.reason);
    ASSERT_EQ(log.history().size(), 1u);
    EXPECT_EQ(log.history()[0].text,
              "Could not write \"" + c.target.string() + "\" (" + c.reason + ")");
  }
  std::vector<std::string> names = entriesOf(dir.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"file", "folder", "link.png"}));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  // link.png points at this file, so a write that followed the link would have replaced the "x".
  EXPECT_EQ(readFile(dir / "file"), "x");
}

// The log goes only into a regular file of its own: a planted link (to a
// device, to another file) gets neither its lines nor its mode.
TEST(DataFolderTest, TheLogFileIsNeverALink) {
  TempDir dir;
  std::ofstream(dir / "other") << "x";
  // Deliberately different from the 0600 a new log file gets, so a mode change made through the
  // link would be visible at the end.
  ASSERT_EQ(::chmod((dir / "other").c_str(), 0644), 0);
  fs::create_symlink(dir / "other", dir / "ramprider.log");
  fs::create_directory(dir / "folder.log");
  const struct {
    fs::path file;
    std::string error;
  } cases[] = {
      {dir / "ramprider.log", "it is a symbolic link"},
      {dir / "folder.log", "Is a directory"},
  };
  for (const auto& c : cases) {
    FileLogSink sink(c.file.string());
    EXPECT_FALSE(sink.isOpen());
    EXPECT_EQ(sink.error(), c.error);
    // Writing to a sink that did not open has to be harmless; the contents of "other" are checked
    // after the loop.
    sink.write({LogLevel::kInfo, "line"});
  }
  EXPECT_EQ(readFile(dir / "other"), "x");
  EXPECT_EQ(modeOf(dir / "other"), 0644u);
  FileLogSink fresh((dir / "new.log").string());
  fresh.write({LogLevel::kInfo, "line"});
  // The sink is still alive here, so the line must have reached the file by the time write
  // returns, not only when the sink is destroyed.
  EXPECT_EQ(readFile(dir / "new.log"), "[info] line\n");
  EXPECT_EQ(modeOf(dir / "new.log"), 0600u);
}

}  // namespace
}  // namespace rr
