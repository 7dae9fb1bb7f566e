// The browser's network state: navigator.onLine (false when the device has no
// network at all; true does not promise the internet, as on the desktop).

#include <emscripten.h>

#include "platform/ads/Reachability.h"

namespace rr {

NetworkReachability machineReachability() {
  const int online = EM_ASM_INT({ return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0; });
  return online ? NetworkReachability::kViaLocalAreaNetwork : NetworkReachability::kNotReachable;
}

}  // namespace rr
