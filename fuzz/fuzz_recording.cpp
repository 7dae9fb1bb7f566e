// Any bytes as a recording (a proof, a saved ride): a recording or one clear
// error; a recording that loads writes back to a text that loads as the same.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/os/FileRead.h"
#include "session/RideRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rr::RecordingLoad r = rr::parseRecording(text, "ride.json");
  if (r.recording.has_value() == !r.error.empty()) std::abort();
  if (!r.recording && (!r.error.starts_with("ride.json: ") || !rr::isUtf8(r.error))) std::abort();
  if (r.recording) {
    const rr::RecordingLoad again = rr::parseRecording(rr::writeRecording(*r.recording), "again");
    if (!again.recording || !(*again.recording == *r.recording)) std::abort();
  }
  return 0;
}
