#pragma once
// What the browser page does for the game: keeps the saved progress on
// IndexedDB, asks for the device's motion when tilt steering is chosen, and
// shows an error in place of the canvas.
//
// The page mounts the saved folder (IDBFS) and loads it from IndexedDB before
// the game starts; writes land in memory and reach IndexedDB when synced.

#include <emscripten/html5.h>

#include <filesystem>
#include <string>
#include <vector>
#include <sys/types.h>

#include "platform/core/Math.h"

namespace rr {

// The folder the page mounts on IndexedDB: progress, the log, screenshots.
inline constexpr const char* kSavedFolder = "/saved";

// Syncs the saved folder to IndexedDB after each frame in which a watched
// file (the preferences store and its journal) changed, so a committed write is flushed
// within the frame that made it. The page also syncs when it is hidden or
// left (pagehide, visibilitychange).
class SavedFolderSync {
 public:
  explicit SavedFolderSync(std::vector<std::filesystem::path> watched);
  void afterFrame();

 private:
  struct Stamp {
    bool exists = false;
    off_t size = 0;
    long long modified = 0;  // nanoseconds
    bool operator==(const Stamp&) const = default;
  };
  std::vector<Stamp> stamps() const;
  std::vector<std::filesystem::path> watched_;
  std::vector<Stamp> last_;
};

// Starts a sync of the saved folder now (the page coalesces overlapping ones).
void syncSavedFolder();

// Tilt steering needs the device's motion; iOS hands it over only after a
// tap asking for it, which the page then makes the next one.
void setPageWantsTilt(bool wanted);

// The acceleration including gravity in g, turned from the device's axes to
// the screen's as it is now rotated (x to the right of the screen, y up).
Vector3 accelerationFromDeviceMotion(const EmscriptenDeviceMotionEvent& motion);

void showPageError(const std::string& text);

}  // namespace rr
