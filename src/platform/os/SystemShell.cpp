/*
 * Passes browser and clipboard requests to SDL, turning its zero-on-success results into true, and
 * judges from the text alone whether an address may be opened. The two shell methods do not run
 * that check themselves.
 */
#include "platform/os/SystemShell.h"

#include <SDL.h>

#include <cctype>

namespace rr {

bool SdlSystemShell::openInBrowser(const std::string& url) {
  return SDL_OpenURL(url.c_str()) == 0;
}

bool SdlSystemShell::copyToClipboard(const std::string& text) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

bool isWebAddress(std::string_view url) {
  for (char c : url) {
    // With a signed char, UTF-8 bytes from 0x80 up would be negative and be refused as control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  size_t rest = 0;
  if (startsWithNoCase("https://"))
    rest = 8;
  else if (startsWithNoCase("http://"))
    rest = 7;
  else
    return false;
  // A host must follow: something other than a path, query or fragment.
  return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

}  // namespace rr
