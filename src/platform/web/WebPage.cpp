/*
 * Passes the game's requests to C functions of the page and turns the browser's motion readings
 * into g along the screen's axes. The folder watcher compares file stamps after each frame with
 * the last ones and asks for a sync only when they differ.
 */
#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <utility>

#include "platform/input/DeviceTilt.h"

extern "C" {
void rr_page_sync_saved();
void rr_page_wants_tilt(int wanted);
int rr_page_screen_angle();
void rr_page_error(const char* text);
}

namespace rr {

namespace {
constexpr double kStandardGravity = 9.80665;
}

SavedFolderSync::SavedFolderSync(std::vector<std::filesystem::path> watched)
    : watched_(std::move(watched)), last_(stamps()) {}

std::vector<SavedFolderSync::Stamp> SavedFolderSync::stamps() const {
  std::vector<Stamp> out;
  for (const auto& file : watched_) {
    struct stat st {};
    // A file that stat cannot reach gets the default stamp, so creating or deleting it counts as a
    // change too.
    if (::stat(file.c_str(), &st) != 0)
      out.push_back({});
    else
      out.push_back({true, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec});
  }
  return out;
}

void SavedFolderSync::afterFrame() {
  const std::vector<Stamp> now = stamps();
  if (now == last_) return;
  last_ = now;
  syncSavedFolder();
}

void syncSavedFolder() { rr_page_sync_saved(); }

void setPageWantsTilt(bool wanted) { rr_page_wants_tilt(wanted ? 1 : 0); }

Vector3 accelerationFromDeviceMotion(const EmscriptenDeviceMotionEvent& motion) {
  // The browser reports m/s², so a reading of 9.80665 becomes 1.
  const Vector3 g{static_cast<float>(motion.accelerationIncludingGravityX / kStandardGravity),
                  static_cast<float>(motion.accelerationIncludingGravityY / kStandardGravity),
                  static_cast<float>(motion.accelerationIncludingGravityZ / kStandardGravity)};
  return deviceToScreen(g, rr_page_screen_angle());
}

void showPageError(const std::string& text) { rr_page_error(text.c_str()); }

}  // namespace rr
