/*
 * Hands the component's text to the operating system's share service.
 */
#include "frontend/ShareNetwork.h"

#include "platform/os/OsServices.h"

namespace rr {

void ShareNetwork::shareText() {
  os().shareText(link);
}

}  // namespace rr
