/*
 * Turns a file into a string, and a string into JSON, with limits on size and nesting.
 * readJsonFile chains the two: the bytes are read and the descriptor closed before any parsing
 * starts. Failures inside, including the parser's exceptions, become an empty optional plus one
 * line of text for the caller. isUtf8 stands on its own and also keeps raw bytes quoted by the
 * parser out of those messages.
 */
#include "platform/os/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace rr {
namespace {

std::string errnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

void setError(std::string* out, std::string text) {
  if (out) *out = std::move(text);
}

// Thrown by the depth callback to get out of the parser and caught in parseJsonText, so it does
// not reach callers.
struct TooDeep {};

// What the parser's message says after its "syntax error while parsing ...
// - " prefix, without the library's own "[json.exception...]" tag.
std::string plainReason(const char* what) {
  std::string text = what;
  // For example "[json.exception.x] a - b" first becomes "a - b", then "b". The search for the
  // dash runs from the end, so the last " - " decides.
  if (const size_t tag = text.find("] "); text.starts_with("[json.exception") && tag != std::string::npos)
    text = text.substr(tag + 2);
  if (const size_t dash = text.rfind(" - "); dash != std::string::npos) text = text.substr(dash + 3);
  // The library quotes the offending bytes, which need not be text.
  if (!isUtf8(text)) text = "unexpected bytes";
  return text;
}

}  // namespace

std::optional<std::string> readInputFile(const std::filesystem::path& file, std::string* error,
                                         std::size_t mostBytes) {
  const std::string name = file.string();
  // O_NONBLOCK: a FIFO opens at once (and is then refused) instead of waiting for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    setError(error, name + ": cannot be read (" + errnoText(errno) + ")");
    return std::nullopt;
  }
  struct stat st {};
  std::string text;
  std::string why;
  // Type and size come from the open descriptor, so swapping the path after the open cannot change
  // which file is judged.
  if (::fstat(fd, &st) != 0) {
    why = "cannot be read (" + errnoText(errno) + ")";
  } else if (!S_ISREG(st.st_mode)) {
    why = "is not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > mostBytes) {
    why = "is larger than " + std::to_string(mostBytes) + " bytes";
  } else {
    // The size may change while reading: the limit holds for what is read.
    text.reserve(static_cast<size_t>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = "cannot be read (" + errnoText(errno) + ")";
        break;
      }
      if (n == 0) break;
      // Tested before appending, so `text` never exceeds the limit: with a limit of 100 and 60
      // bytes held, a chunk of 50 is refused and one of 40 still fits.
      if (text.size() + static_cast<size_t>(n) > mostBytes) {
        why = "is larger than " + std::to_string(mostBytes) + " bytes";
        break;
      }
      text.append(chunk, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  // An empty `why` means success; all the failures above meet here after the single close.
  if (!why.empty()) {
    setError(error, name + ": " + why);
    return std::nullopt;
  }
  return text;
}

std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string_view fileName,
                                            std::string* error, bool comments) {
  const auto depthCheck = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    // Throwing ends the parse at once. Returning false would only discard the value and let the
    // parser go on through the nested text.
    if (depth >= kMostJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    // The first flag makes the parser throw on errors, which the handlers below rely on; the
    // second makes it skip comments.
    return nlohmann::json::parse(text, depthCheck, true, comments);
  } catch (const TooDeep&) {
    setError(error, std::string(fileName) + ": not valid JSON (nested deeper than " +
                        std::to_string(kMostJsonDepth) + " levels)");
  } catch (const nlohmann::json::parse_error& e) {
    setError(error, std::string(fileName) + ": not valid JSON (" + plainReason(e.what()) +
                        ", at byte " + std::to_string(e.byte) + ")");
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double, and the like.
    setError(error, std::string(fileName) + ": not valid JSON (" + plainReason(e.what()) + ")");
  }
  return std::nullopt;
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::string* error,
                                           bool comments) {
  const std::optional<std::string> text = readInputFile(file, error);
  if (!text) return std::nullopt;
  return parseJsonText(*text, file.string(), error, comments);
}

bool isUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more = 0;
    // `cp` collects the code point and `least` is the smallest one that needs this length. C3 A9
    // gives 3, then 3 * 64 + 0x29 = 0xE9, which is at least 0x80 and passes. C0 AF gives 0x2F,
    // which is below 0x80, so this overlong form is refused.
    unsigned cp = 0, least = 0;
    if ((c & 0xe0) == 0xc0) more = 1, cp = c & 0x1fu, least = 0x80;
    else if ((c & 0xf0) == 0xe0) more = 2, cp = c & 0x0fu, least = 0x800;
    else if ((c & 0xf8) == 0xf0) more = 3, cp = c & 0x07u, least = 0x10000;
    else return false;
    // i + more is the index of the last byte needed. For the two bytes E2 82, more is 2 and 0 + 2
    // >= 2, so the cut-off sequence is refused before the loop reads past the end.
    if (i + static_cast<size_t>(more) >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((d & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3fu);
    }
    if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

}  // namespace rr
