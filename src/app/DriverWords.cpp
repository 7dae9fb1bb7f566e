/*
 * Reads a script one bounded line at a time and takes the lines apart. A line can be split into
 * words, which toInt and toNumber then parse as a whole, or its tail can be taken uncut with
 * restOfLine. The quoted flag from restOfLine is meant for sameText, where it decides between an
 * exact and a trimmed comparison.
 */
#include "app/DriverWords.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>

namespace rr {

LineRead readScriptLine(std::istream& in, std::string& line, std::size_t mostBytes) {
  line.clear();
  std::streambuf* buf = in.rdbuf();
  for (;;) {
    const int c = buf->sbumpc();
    // A last line without a newline still counts as a line; the call after it finds nothing and
    // returns kEnd.
    if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::kEnd : LineRead::kLine;
    if (c == '\n') return LineRead::kLine;
    // The newline is tested first, so with mostBytes 3 "abc" and its newline fit. For "abcd" the
    // 'd' is already taken from the stream when kTooLong is returned, and line holds "abc".
    if (line.size() >= mostBytes) return LineRead::kTooLong;
    line.push_back(static_cast<char>(c));
  }
}

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string cur;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      // A quote alone starts a word, so "" yields an empty word instead of nothing.
      any = true;
    } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (any) words.push_back(std::move(cur));
      cur.clear();
      any = false;
    } else {
      cur.push_back(c);
      any = true;
    }
  }
  if (any) words.push_back(std::move(cur));
  return words;
}

std::optional<int> toInt(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Refuses an empty word, a tail as in "12x", and a value outside int.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> toNumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string restOfLine(const std::string& line, int skip, bool* quoted) {
  size_t i = 0;
  for (int w = 0; w < skip; ++w) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  std::string rest = line.substr(i);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
  const bool inQuotes = rest.size() >= 2 && rest.front() == '"' && rest.back() == '"';
  // A lone quote character is kept as text, since two are needed to strip a pair.
  if (inQuotes) rest = rest.substr(1, rest.size() - 2);
  if (quoted) *quoted = inQuotes;
  return rest;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool sameText(std::string_view seen, std::string_view want, bool quoted) {
  return quoted ? seen == want : trimmed(seen) == want;
}

}  // namespace rr
