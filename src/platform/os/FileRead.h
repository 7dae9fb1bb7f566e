#pragma once
// Reading the files the game takes in (stages, settings, recordings, ghosts)
// without trusting them: only regular files, up to a size limit, and JSON
// parsed with a bounded nesting depth. Every failure comes back as one line
// naming the file (and, for JSON, the byte where it went wrong); nothing here
// throws.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rr {

// Larger than any file the game ships or writes (a stage file is ~100 KB, a
// half-hour recording ~1 MB).
inline constexpr std::size_t kMostFileBytes = 16u << 20;
// Deeper than any file of ours needs (stage files nest 5 deep).
inline constexpr int kMostJsonDepth = 64;

// The whole content of `file`, or nullopt with `error` set to
//   <file>: <why> (cannot be read, is not a regular file, is larger than N bytes)
// Links are followed; what they lead to must be a regular file.
std::optional<std::string> readInputFile(const std::filesystem::path& file, std::string* error,
                                         std::size_t mostBytes = kMostFileBytes);

// Parses `text` (comments allowed when `comments`), refusing nesting deeper
// than kMostJsonDepth. On failure nullopt with `error` set to
//   <fileName>: not valid JSON (<what>, at byte N)
std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string_view fileName,
                                            std::string* error, bool comments = false);

// readInputFile then parseJsonText.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::string* error,
                                           bool comments = false);

// True when `text` is well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool isUtf8(std::string_view text);

}  // namespace rr
