/*
 * Takes the player back to the lobby, letting an online session wait for its reelsets and run
 * GambleFinishSS first; offline it goes there after one frame.
 */
#include "lobby/ReturnToLobby.h"

#include "engine/network/HVNetwork.h"
#include "platform/ui/Button.h"

namespace HVGS {

void ReturnToLobby::OnClick() {
  if (!Enabled()) return;
  // Together with the test above, this keeps a second click from starting another return.
  SetEnabled(false);
  if (auto* button = GetGameObject().GetComponent<platform::Button>()) button->SetIsEnabled(false);
  StartTask(FinishAndReturn(), "FinishAndReturn");
}

platform::Task ReturnToLobby::FinishAndReturn() {
  co_await platform::NextFrame();
  HVEngine::Network::HVNetwork* net = HVEngine::Network::HVNetwork::Instance();
  if (net && net->online) {
    const platform::TaskHandle reels = net->StartTask(WaitForReelsets());
    co_await platform::Join(reels);
    co_await platform::EndOfFrame();
    // The network may have gone with a scene switch meanwhile.
    if ((net = HVEngine::Network::HVNetwork::Instance()) != nullptr) co_await net->GambleFinishSS();
  }
  LoadLobby();
}

}  // namespace HVGS
