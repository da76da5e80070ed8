#include "engine/dialogs/HVBonusPot.h"

#include "engine/network/HVNetwork.h"

namespace HVEngine::Dialogs {

void HVBonusPot::Claim() {
  Network::HVNetwork* net = Network::HVNetwork::Instance();
  if (!net) return;
  platform::Handle<HVBonusPot> self(this);
  Network::HVNetworkPlayer::onBonusPotRetrieved = [self] {
    HVBonusPot* pot = self.Get();
    if (!pot) return;
    ++pot->claimsEnded;
    if (!HVComponentExtensions::isNull(pot->claimButton)) pot->claimButton->SetActive(false);
  };
  net->StartTask(net->RetrieveBonusPot());
}

}  // namespace HVEngine::Dialogs
