/*
 * Numbers GL contexts from a counter that only grows, so no generation is reused.
 */
#include "platform/render/Gl.h"

namespace rr::gl {
namespace {
uint64_t gCurrent = 0;
uint64_t gLast = 0;
}  // namespace

uint64_t contextGeneration() { return gCurrent; }
uint64_t beginContext() { return gCurrent = ++gLast; }
void endContext() { gCurrent = 0; }

}  // namespace rr::gl
