#pragma once
// The in-game lobby button: once the reels have stopped and the server has
// settled an open gamble, the player goes back to the lobby. Offline the
// waits are skipped. It works once per scene: the first accepted tap disables
// it and greys its button out.
#include "engine/core/HVComponent.h"

namespace HVGS {

class ReturnToLobby : public HVEngine::HVComponent {
  HV_COMPONENT(ReturnToLobby, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ReturnToLobby>& t) { t.Message("OnClick", &ReturnToLobby::OnClick); }

  void OnClick();
  platform::Task FinishAndReturn();
};

}  // namespace HVGS
