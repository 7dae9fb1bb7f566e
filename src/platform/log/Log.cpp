#include "platform/log/Log.h"

#include <sys/stat.h>

#include <algorithm>

namespace rr {

const char* toString(LogLevel level) { return level == LogLevel::kInfo ? "info" : "error"; }

void Log::write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  for (auto& sink : sinks_) sink->write(line);
  if (history_.size() >= historyLimit_) history_.erase(history_.begin());
  history_.push_back(std::move(line));
}

LogSink& Log::addSink(std::unique_ptr<LogSink> sink) {
  sinks_.push_back(std::move(sink));
  return *sinks_.back();
}

void Log::removeSink(const LogSink& sink) {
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
  file_ = std::fopen(path.c_str(), "a");
  if (file_) ::fchmod(::fileno(file_), 0600);  // the log may name the player's files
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
