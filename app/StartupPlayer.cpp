#include "app/StartupPlayer.h"

#include "engine/dialogs/HVEULAScreen.h"
#include "engine/dialogs/HVFBConnect.h"
#include "engine/dialogs/HVTutorial.h"

namespace slotclient {

namespace {
/// Game seconds a player reads a first-run screen before answering it.
constexpr double kReadSeconds = 1;
}  // namespace

bool StartupPlayer::Read(platform::Component* screen) {
  if (!screen || !screen->Started()) return false;
  if (seen_.Get() != screen) {
    seen_ = screen;
    seenAt_ = platform::Time::GameTime();
  }
  return platform::Time::GameTime() - seenAt_ >= kReadSeconds;
}

void StartupPlayer::Step() {
  using namespace HVEngine;
  using namespace HVEngine::Dialogs;
  // Only dialogs that have started and been read: a tap never reaches a screen still being built.
  if (auto* eula = HVComponent::GetInstance<HVEULAScreen>(false, false);
      eula && eula_.Get() != eula && Read(eula)) {
    Say("player: accepts the agreement");
    eula_ = eula;
    eula->Accept();
  }
  if (auto* tutorial = HVComponent::GetInstance<HVTutorial>(false, false);
      tutorial && tutorial_.Get() != tutorial && Read(tutorial)) {
    Say("player: closes the tutorial");
    tutorial_ = tutorial;
    tutorial->Close();
  }
  if (auto* invitation = HVComponent::GetInstance<HVFBConnect>(false, false);
      invitation && invitation_.Get() != invitation && Read(invitation)) {
    Say("player: declines the social login");
    invitation_ = invitation;
    invitation->Close();
  }
}

}  // namespace slotclient
