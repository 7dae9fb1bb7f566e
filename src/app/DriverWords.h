#pragma once
// How the headless driver reads a script: lines of bounded length, split into
// words, numbers parsed strictly, and texts compared as the driver compares
// them. No engine needed (the driver's line parser is fuzzed on its own).

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

enum class LineRead { kLine, kEnd, kTooLong };

// std::getline that stops after `mostBytes`, so a stream without newlines (a
// device, a binary file) cannot take all memory.
LineRead readScriptLine(std::istream& in, std::string& line, std::size_t mostBytes);

// Splits a script line into words; "double quotes" keep spaces inside a word.
std::vector<std::string> splitWords(const std::string& line);

// The text after the first `skip` words of a line. Spaces around it are not
// part of it; in double quotes, all of the quoted text is, spaces included
// (`quoted` tells which).
std::string restOfLine(const std::string& line, int skip, bool* quoted = nullptr);

// The whole word as an int, or as a finite number; nullopt otherwise.
std::optional<int> toInt(const std::string& s);
std::optional<double> toNumber(const std::string& s);

std::string_view trimmed(std::string_view s);

// A script's text against the game's: quoted, exactly; unquoted (the script
// line cannot hold spaces at its ends), against the game's without its own.
bool sameText(std::string_view seen, std::string_view want, bool quoted);

}  // namespace rr
