// Numeric flags take only numbers the game can run with; anything else is a
// usage error (exit 2) that names the flag and the value.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace rr {
namespace {

TEST(CommandLine, NumericFlagsAreFiniteAndWithinRange) {
  // The rejected values fail in different ways: 4e-320 is above zero but far below 0.0001, nan is
  // neither below nor above a limit, 0.016s has text after a valid number, and the twenty-digit
  // stage is too large even for 64 bits.
  const struct {
    std::vector<std::string> args;
    std::string error;  // empty: accepted
  } cases[] = {
      {{"--headless", "--script", "-", "--frame-time", "0.02"}, ""},
      {{"--headless", "--script", "-", "--frame-time", "0.0001"}, ""},
      {{"--headless", "--script", "-", "--frame-time", "4e-320"},
       "--frame-time needs a number of seconds from 0.0001 to 1, not '4e-320'"},
      {{"--headless", "--script", "-", "--frame-time", "nan"},
       "--frame-time needs a number of seconds from 0.0001 to 1, not 'nan'"},
      {{"--headless", "--script", "-", "--frame-time", "inf"},
       "--frame-time needs a number of seconds from 0.0001 to 1, not 'inf'"},
      {{"--headless", "--script", "-", "--frame-time", "-0.01"},
       "--frame-time needs a number of seconds from 0.0001 to 1, not '-0.01'"},
      {{"--headless", "--script", "-", "--frame-time", "0.016s"},
       "--frame-time needs a number of seconds from 0.0001 to 1, not '0.016s'"},
      {{"--scene", "Desert", "--stage", "99999999999999999999"},
       "--stage needs a whole number from 0, not '99999999999999999999'"},
      {{"--scene", "Desert", "--bike", "-1"}, "--bike needs a whole number from 0, not '-1'"},
  };
  for (const auto& c : cases) {
    // The value under test is the last argument in each row, which is why args.back() labels a
    // failure.
    const ParsedCommandLine parsed = parseCommandLine(c.args);
    EXPECT_EQ(parsed.error, c.error) << c.args.back();
    // Options and error exclude each other: options are present exactly when the error text is
    // empty, so a caller can test either.
    EXPECT_EQ(parsed.options.has_value(), c.error.empty()) << c.args.back();
  }
}

}  // namespace
}  // namespace rr
