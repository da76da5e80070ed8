#pragma once
// The runner's eye on pop-ups: says each dialog or modal pop-up of the client
// as it opens (its class, and for an award popup the award it shows), so the
// player's story holds the dialogs, overlays and counts a player would see.
// A game's own pop-ups are reported by their class like any other.
#include <vector>

#include "app/Driver.h"
#include "engine/core/HVComponent.h"

namespace slotclient {

class PopupReport : public Driver {
 public:
  void Step() override;

 private:
  /// The pop-ups open in the last frame.
  std::vector<platform::Handle<HVEngine::HVComponent>> open_;
};

}  // namespace slotclient
