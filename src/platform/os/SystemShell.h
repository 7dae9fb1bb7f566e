#pragma once
// What the game asks of the desktop around it: open a web address in the
// system's browser and put text on the clipboard. OsServices checks and logs
// every request before it reaches a shell, so a shell only carries it out.
//
// The shell of a run: none (requests are logged and go no further) until the
// windowed runner installs the SDL one; tests install a recording double.

#include <string>
#include <string_view>

namespace rr {

class SystemShell {
 public:
  virtual ~SystemShell() = default;
  // `url` has already been checked to be an http or https address.
  virtual bool openInBrowser(const std::string& url) = 0;
  virtual bool copyToClipboard(const std::string& text) = 0;
};

// SDL_OpenURL and SDL_SetClipboardText. The clipboard needs SDL's video
// subsystem (a display); without it the copy is skipped and false returned.
// SDL_OpenURL reports success even with no browser installed, so a true
// result only means the request was handed on.
class SdlSystemShell final : public SystemShell {
 public:
  bool openInBrowser(const std::string& url) override;
  bool copyToClipboard(const std::string& text) override;
};

// True for an address the game may hand to a browser: "http://" or
// "https://" (scheme in any case) followed by a host, with no whitespace or
// control characters anywhere.
bool isWebAddress(std::string_view url);

}  // namespace rr
