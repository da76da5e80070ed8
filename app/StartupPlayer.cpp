#include "app/StartupPlayer.h"

#include "engine/dialogs/HVEULAScreen.h"
#include "engine/dialogs/HVFBConnect.h"
#include "engine/dialogs/HVTutorial.h"

namespace slotclient {

void StartupPlayer::Step() {
  using namespace HVEngine;
  using namespace HVEngine::Dialogs;
  // Only dialogs that have started: a tap never reaches a screen still being built.
  if (auto* eula = HVComponent::GetInstance<HVEULAScreen>(false, false);
      eula && eula->Started() && eula_.Get() != eula) {
    Say("player: accepts the agreement");
    eula_ = eula;
    eula->Accept();
  }
  if (auto* tutorial = HVComponent::GetInstance<HVTutorial>(false, false);
      tutorial && tutorial->Started() && tutorial_.Get() != tutorial) {
    Say("player: closes the tutorial");
    tutorial_ = tutorial;
    tutorial->Close();
  }
  if (auto* invitation = HVComponent::GetInstance<HVFBConnect>(false, false);
      invitation && invitation->Started() && invitation_.Get() != invitation) {
    Say("player: declines the social login");
    invitation_ = invitation;
    invitation->Close();
  }
}

}  // namespace slotclient
