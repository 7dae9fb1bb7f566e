#pragma once
// The engine's log: info and error lines. Every line goes to each sink; the
// game's own diagnostics use fixed texts, so tests assert exact lines.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

enum class LogLevel { kInfo, kError };

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
};

class Log {
 public:
  void info(std::string_view text) { write(LogLevel::kInfo, text); }
  void error(std::string_view text) { write(LogLevel::kError, text); }
  void write(LogLevel level, std::string_view text);

  // Sinks are owned by the log; returns the sink for callers that read it back.
  LogSink& addSink(std::unique_ptr<LogSink> sink);
  void removeSink(const LogSink& sink);

  // Every line written since the log was made (or since clearHistory), for
  // the driver's `expect log` and for tests.
  const std::vector<LogLine>& history() const { return history_; }
  void clearHistory() { history_.clear(); }
  bool contains(std::string_view text) const;
  // Caps the history so long runs do not grow without bound (oldest dropped).
  void setHistoryLimit(size_t limit) { historyLimit_ = limit; }

 private:
  std::vector<std::unique_ptr<LogSink>> sinks_;
  std::vector<LogLine> history_;
  size_t historyLimit_ = 100000;
};

// "[info] text" / "[error] text" to a C stream (stderr by default).
class StreamLogSink final : public LogSink {
 public:
  explicit StreamLogSink(std::FILE* stream = stderr) : stream_(stream) {}
  void write(const LogLine& line) override;

 private:
  std::FILE* stream_;
};

// Appends lines to a file; a file that cannot be opened leaves the sink silent.
class FileLogSink final : public LogSink {
 public:
  explicit FileLogSink(const std::string& path);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;
  bool isOpen() const { return file_ != nullptr; }
  // Why the file is not open (a link, not a regular file, ...).
  const std::string& error() const { return error_; }
  void write(const LogLine& line) override;

 private:
  std::FILE* file_ = nullptr;
  std::string error_;
};

const char* toString(LogLevel level);

}  // namespace rr
