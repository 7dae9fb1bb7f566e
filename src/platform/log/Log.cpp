/*
 * Each line written goes to the sinks in the order they were added, then into an in-memory history
 * that contains() searches for exact matches. Both sinks here print the same "[level] text" form
 * and flush after each line, so logged lines are not left in a buffer if the process dies.
 */
#include "platform/log/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>

namespace rr {

const char* toString(LogLevel level) { return level == LogLevel::kInfo ? "info" : "error"; }

void Log::write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  for (auto& sink : sinks_) sink->write(line);
  // Dropping before adding holds the size at the limit: with 100000 lines stored, the oldest goes
  // and the new one makes 100000 again.
  if (history_.size() >= historyLimit_) history_.erase(history_.begin());
  history_.push_back(std::move(line));
}

LogSink& Log::addSink(std::unique_ptr<LogSink> sink) {
  sinks_.push_back(std::move(sink));
  return *sinks_.back();
}

void Log::removeSink(const LogSink& sink) {
  // Matches by address and destroys the sink, so references from addSink are dead afterwards.
  std::erase_if(sinks_, [&](const auto& s) { return s.get() == &sink; });
}

bool Log::contains(std::string_view text) const {
  return std::any_of(history_.begin(), history_.end(),
                     [&](const LogLine& l) { return l.text == text; });
}

void StreamLogSink::write(const LogLine& line) {
  std::fprintf(stream_, "[%s] %s\n", toString(line.level), line.text.c_str());
  std::fflush(stream_);
}

FileLogSink::FileLogSink(const std::string& path) {
  // Never through a link, and only into a regular file: a planted link to a
  // device or to another file gets neither our lines nor our mode.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        0600);
  if (fd < 0) {
    error_ = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return;
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the file checked is the file written.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = "it is not a regular file";
    ::close(fd);
    return;
  }
  ::fchmod(fd, 0600);  // the log may name the player's files
  // From here the stream owns the descriptor, and fclose closes both.
  file_ = ::fdopen(fd, "a");
  if (!file_) {
    error_ = std::strerror(errno);
    ::close(fd);
  }
}

FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}

void FileLogSink::write(const LogLine& line) {
  if (!file_) return;
  std::fprintf(file_, "[%s] %s\n", toString(line.level), line.text.c_str());
  std::fflush(file_);
}

}  // namespace rr
