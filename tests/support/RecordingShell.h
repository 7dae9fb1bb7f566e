#pragma once
// A system shell for tests: it records what the game handed to the browser
// and the clipboard, and opens nothing.

#include <string>
#include <vector>

#include "platform/os/SystemShell.h"

namespace rr::test {

class RecordingShell final : public SystemShell {
 public:
  bool openInBrowser(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  bool copyToClipboard(const std::string& text) override {
    copied.push_back(text);
    return true;
  }
  std::vector<std::string> opened;
  std::vector<std::string> copied;
};

}  // namespace rr::test
