#include "engine/dialogs/HVMysteryBox.h"

#include "engine/core/FormatExtensions.h"
#include "engine/network/HVNetwork.h"

namespace HVEngine::Dialogs {

void HVMysteryBox::Open() {
  if (opened) return;
  Network::HVNetwork* net = Network::HVNetwork::Instance();
  if (!net) return;
  opened = true;
  platform::Handle<HVMysteryBox> self(this);
  Network::HVNetworkPlayer::onMysteryBoxRetrieved = [self] {
    if (HVMysteryBox* box = self.Get()) box->Retrieved();
  };
  net->StartTask(net->RetrieveMysteryBox());
}

void HVMysteryBox::Retrieved() {
  const auto& prize = Network::HVNetworkPlayer::mysteryBoxBonus;
  if (prize.bonus_type == "coins" && !HVComponentExtensions::isNull(coinsLabel))
    coinsLabel->SetText(FormatExtensions::FormatNumber(prize.coins));
  if (!HVComponentExtensions::isNull(closedBox)) closedBox->SetActive(false);
  if (!HVComponentExtensions::isNull(openedBox)) openedBox->SetActive(true);
  if (auto* net = Network::HVNetwork::Instance()) net->StartTask(net->RetrieveProductList(nullptr));
}

}  // namespace HVEngine::Dialogs
