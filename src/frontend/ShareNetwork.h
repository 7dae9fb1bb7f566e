#pragma once
// Shares the text in `link` as plain text: the system's share sheet on the
// phones; on the desktop the text goes to the log and, where a display
// exists, to the clipboard.

#include <string>

#include "platform/core/Component.h"

namespace rr {

class ShareNetwork : public BehaviourOf<ShareNetwork> {
 public:
  static void declare(Operations<ShareNetwork>& ops) {
    ops.add("shareText", &ShareNetwork::shareText);
  }

  std::string link;

  void shareText();
};

}  // namespace rr
