#include "engine/gameplay/FeatureGameNetwork.h"

#include "engine/reelsets/PayoutManager.h"

namespace HVEngine::Gameplay {

using Reelsets::PayoutManager;

platform::Task FeatureGameNetwork::GetPaytableSS(Network::HVNetwork* netObj, std::string paytableURL) {
  if (!netObj) co_return;
  auto form = std::make_shared<platform::Form>();
  form->Add("game_session_id", sessionID.value_or(std::string()));
  auto answer = std::make_shared<std::optional<FTPaytableResponse>>();
  std::function<void(FTPaytableResponse)> keep = [answer](FTPaytableResponse r) { *answer = std::move(r); };
  co_await netObj->TalkToServer<FTPaytableResponse>(paytableURL, form, "", keep, nullptr, nullptr, nullptr, 0);
  if (!*answer) co_return;
  const auto& tables = (*answer)->paytable;
  PayoutManager::server_payouts = tables ? tables->game_paytable : std::nullopt;
  featurePaytable = tables ? tables->feature_paytable : std::nullopt;
}

bool FeatureGameNetwork::IsMainReelset(const Reelset& reelset) {
  // A base reelset that takes no part in the shared feature spin plays the main game.
  return reelset.GetGameObject().Name() == "Reelset" || reelset.multiReelsetIndex < 0;
}

void FeatureGameNetwork::ApplyPaytablesSS() {
  const std::optional<Network::PaytableContent> main = PayoutManager::server_payouts;
  if (IDefaultGameplay* gameplay = GameplayInstance()) {
    for (Reelset* r : gameplay->GetReelsets()) {
      if (!r) continue;
      PayoutManager::server_payouts = IsMainReelset(*r) ? main : featurePaytable;
      // A reelset under an inactive root has not linked its table yet: read it off the object.
      PayoutManager* payouts = r->payouts.Get();
      if (!payouts) payouts = r->GetGameObject().GetComponent<PayoutManager>();
      if (payouts) payouts->UpdateFromServer();
    }
  }
  PayoutManager::server_payouts.reset();
}

void FeatureGameNetwork::ResetStatics() { featurePaytable.reset(); }

}  // namespace HVEngine::Gameplay
