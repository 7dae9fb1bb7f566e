/*
 * Passes the stored stage and look to the builder, on first enabling only.
 */
#include "content/stages/StageContent.h"

#include "content/stages/StageBuilder.h"

namespace rr {

void StageContent::onEnabled() {
  if (built_) return;
  built_ = true;
  stages::buildStageContent(world(), gameObject(), stage, look);
}

}  // namespace rr
