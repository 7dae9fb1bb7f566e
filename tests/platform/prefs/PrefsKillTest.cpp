// A set that returned must survive the process being killed at any moment:
// prefs_writer sets k<i> = i and acknowledges each set on its standard output;
// it is killed with SIGKILL over and over at random moments, and every
// acknowledged key must be in the store afterwards, which must open cleanly.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "support/TempDir.h"

namespace rr {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One run of prefs_writer, its standard output read through a pipe.
class Writer {
 public:
  Writer(const fs::path& db, int start, const fs::path& errorFile) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    const std::string tool = std::string(RR_TEST_TOOLS_DIR) + "/prefs_writer";
    const std::string startText = std::to_string(start);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (err >= 0) ::dup2(err, STDERR_FILENO);
      ::execl(tool.c_str(), tool.c_str(), db.c_str(), startText.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Writer() {
    if (out_ >= 0) ::close(out_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool started() const { return pid_ > 0 && out_ >= 0; }

  // Reads what arrives until `deadline`, or until the first line when
  // `untilFirstLine`; false when the output ended first.
  bool readUntil(Clock::time_point deadline, bool untilFirstLine = false) {
    while (!(untilFirstLine && hasLine())) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return true;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      if (!readSome()) return false;
    }
    return true;
  }

  // Kills the writer, reads the rest of its output; the exit status.
  int kill() {
    ::kill(pid_, SIGKILL);
    while (readSome()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return status;
  }

  // The last number printed on a whole line, or -1.
  long lastAcknowledged() const {
    const size_t end = output_.rfind('\n');
    if (end == std::string::npos) return -1;
    const size_t begin = output_.rfind('\n', end - 1);
    return std::stol(output_.substr(begin == std::string::npos ? 0 : begin + 1));
  }

 private:
  bool hasLine() const { return output_.find('\n') != std::string::npos; }
  bool readSome() {
    char buffer[4096];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

TEST(PrefsKillTest, AcknowledgedSetsSurviveSigkill) {
  test::TempDir dir;
  const fs::path db = dir / "prefs.sqlite";
  const fs::path errors = dir / "writer-errors.log";
  std::mt19937 rng(20240307);
  std::uniform_int_distribution<int> delayMs(2, 50);
  long lastAck = -1;
  int runsThatWrote = 0;
  constexpr int kRuns = 120;
  for (int run = 0; run < kRuns; ++run) {
    Writer writer(db, static_cast<int>(lastAck + 1), errors);
    ASSERT_TRUE(writer.started());
    // Most runs are killed while writing; every fourth while still opening the store.
    const bool whileOpening = run % 4 == 3;
    if (!whileOpening) {
      ASSERT_TRUE(writer.readUntil(Clock::now() + std::chrono::seconds(5), true))
          << "prefs_writer ended before its first set, run " << run;
    }
    const int delay = whileOpening ? delayMs(rng) / 10 : delayMs(rng);
    writer.readUntil(Clock::now() + std::chrono::milliseconds(delay));
    const int status = writer.kill();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "prefs_writer stopped on its own, status " << status << ", run " << run;
    const long ack = writer.lastAcknowledged();
    if (ack > lastAck) {
      lastAck = ack;
      ++runsThatWrote;
    }
  }
  EXPECT_GE(runsThatWrote, kRuns / 2);
  printf("STATS lastAck=%ld runsThatWrote=%d\n", lastAck, runsThatWrote);

  std::ifstream errorLog(errors);
  const std::string writerErrors{std::istreambuf_iterator<char>(errorLog), {}};
  EXPECT_EQ(writerErrors, "");

  Log log;
  SqlitePreferences prefs(db, log);
  EXPECT_TRUE(log.history().empty()) << log.history().front().text;
  long missing = 0;
  for (long i = 0; i <= lastAck; ++i) {
    const std::string key = "k" + std::to_string(i);
    if (prefs.kindOf(key) != PrefKind::kInt || prefs.getInt(key) != i) ++missing;
  }
  EXPECT_EQ(missing, 0) << "of " << lastAck + 1 << " acknowledged sets";
}

}  // namespace
}  // namespace rr
