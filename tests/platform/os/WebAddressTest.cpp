// Opening web addresses: only http and https addresses with a host reach the
// shell; everything else is refused with one error line that cannot forge
// further log lines.

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "support/RecordingShell.h"

namespace rr {
namespace {

TEST(WebAddressTest, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://ramprider.example/privacy", true},
      {"http://ramprider.example", true},
      {"HTTPS://Example.org/a?b=c#d", true},
      {"https://127.0.0.1:8080/x", true},
      {"", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.org/file", false},
      {"data:text/html,<b>hi</b>", false},
      {"mailto:someone@example.org", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"http:/example.org", false},
      {"//example.org", false},
      {" https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\nforged line", false},
      {"https://example.org/\x7f", false},
  };
  for (const Case& c : cases) {
    Log log;
    OsServices os("/tmp/rr-unused", log);
    auto recording = std::make_unique<test::RecordingShell>();
    // Ownership of the shell moves into the service two lines down, so the reference is taken
    // first and may be used only while the service keeps that shell.
    test::RecordingShell& shell = *recording;
    os.setShell(std::move(recording));
    EXPECT_EQ(os.openUrl(c.url), c.opened) << c.url;
    EXPECT_EQ(shell.opened.size(), c.opened ? 1u : 0u) << c.url;
    // Accepted and refused addresses alike produce exactly one line.
    ASSERT_EQ(log.history().size(), 1u) << c.url;
    const LogLine& line = log.history()[0];
    EXPECT_EQ(line.level, c.opened ? LogLevel::kInfo : LogLevel::kError) << c.url;
    // Matters for the address with an embedded newline, whose second half would otherwise look
    // like a log entry of its own.
    EXPECT_EQ(line.text.find('\n'), std::string::npos) << c.url;
    if (c.opened) {
      EXPECT_EQ(line.text, std::string("Opened the web address \"") + c.url + "\"");
    }
  }
}

// No shell is set here, and an acceptable address still counts as opened.
TEST(WebAddressTest, WithoutAShellAnAcceptedAddressIsLoggedOnly) {
  Log log;
  OsServices os("/tmp/rr-unused", log);
  EXPECT_TRUE(os.openUrl("https://ramprider.example/games"));
  EXPECT_TRUE(log.contains("Opened the web address \"https://ramprider.example/games\""));
}

}  // namespace
}  // namespace rr
