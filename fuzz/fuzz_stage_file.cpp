// Any bytes as a stage file: a stage file or one clear error, never a crash,
// a hang or an error line that is not text.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/stages/StageFile.h"
#include "platform/os/FileRead.h"
#include "session/RideRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rr::stages::LoadResult r = rr::stages::parseStageFile(text, "Stage.json");
  if (r.file.has_value() == !r.error.empty()) std::abort();  // exactly one of the two
  if (!r.file && (!r.error.starts_with("Stage.json: ") || !rr::isUtf8(r.error))) std::abort();
  if (r.file) {
    // A stage that loads is one recordings can be made for: its hash is taken.
    std::string error;
    const auto json = rr::parseJsonText(text, "Stage.json", &error);
    if (!json) std::abort();
    for (const auto& stage : (*json)["stages"])
      if (rr::stageHash(stage).size() != 16) std::abort();
  }
  return 0;
}
