// Parametrised cases carry names a reader can tell apart (from a name
// generator), never the bare index the framework falls back to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace rr::test {
namespace {

TEST(ReadableTestNamesTest, EveryParametrisedCaseIsNamed) {
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& info = *suite.GetTestInfo(t);
      if (!info.value_param()) continue;
      const std::string name = info.name();
      const std::string last = name.substr(name.rfind('/') + 1);
      const bool bareIndex = !last.empty() && std::all_of(last.begin(), last.end(),
                                                          [](char c) { return std::isdigit(c); });
      EXPECT_FALSE(bareIndex) << suite.name() << "." << name << ": give the cases a name generator";
    }
  }
}

}  // namespace
}  // namespace rr::test
