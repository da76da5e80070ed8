/*
 * Holds back the end of a spin while coins show their credits. OnOutcomeSet notes whether the
 * coming result has a coin symbol, and SpinCompleted then goes either straight to the base or into
 * ProcessCoins, which swaps the landed symbols for coin objects. Each placed coin runs its own
 * timer and reports to CoinDone; pendingCoins, shared by these steps, decides which report ends
 * the spin through FinishCoins. The pending credits in YDNetwork::prizes serve one landing.
 */
#include "games/shellroll/YDEventHandler.h"

#include "engine/core/HVMusicSource.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/reelsets/HVComponentExtensions.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"

namespace HVGS::Shellroll {

using HVEngine::Gameplay::PlayReport;

namespace {
std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
  return out;
}
}  // namespace

void YDEventHandler::Describe(platform::TypeBuilder<YDEventHandler>& t) { t.Field("goldCoin", &YDEventHandler::goldCoin); }

void YDEventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  YDEventHandlerBase::OnSpinStart(reelset, reelID);
  // The base gets every reel's start, but the old coins are cleared once, at reel 0.
  if (reelID != 0) return;
  if (const auto coins = GetInstances<YDOctoPrize>())
    for (YDOctoPrize* coin : *coins) coin->Release();
}

// Reads the target symbols rather than the landed ones; the flag then stays up until FinishCoins.
void YDEventHandler::OnOutcomeSet(Reelset* reelset) {
  if (reelset)
    for (int reel = 0; reel < reelset->ReelsCount(); ++reel)
      for (int row = 0; row < reelset->GetVisibleSymbols(reel); ++row)
        if (reelset->GetTargetSymbolID(reel, row) == kCoinSymbol) hasCoins = true;
  YDEventHandlerBase::OnOutcomeSet(reelset);
}

void YDEventHandler::SpinCompleted(Reelset* reelset) {
  if (hasCoins) return ProcessCoins(reelset);
  YDEventHandlerBase::SpinCompleted(reelset);
}

void YDEventHandler::FinishCoins(Reelset* reelset) {
  hasCoins = false;
  YDEventHandlerBase::SpinCompleted(reelset);
}

void YDEventHandler::ProcessCoins(Reelset* reelset) {
  if (!YDNetwork::prizes || !reelset) return FinishCoins(reelset);
  const YDNetwork::OctoPrize prizes = *YDNetwork::prizes;
  // Taken out of the network state so that a later landing cannot show the same credits again.
  YDNetwork::prizes.reset();
  // The full count must stand before the first coin is made: AddGoldCoin lowers it when there is
  // no template and turns cells from 13 to 14, which a later count would miss.
  pendingCoins = 0;
  for (int reel = 0; reel < reelset->ReelsCount(); ++reel)
    for (int row = 0; row < reelset->GetVisibleSymbols(reel); ++row) pendingCoins += reelset->GetSymbolID(reel, row) == kCoinSymbol;
  std::vector<std::string> shown, sent;
  for (const auto& [key, credits] : prizes) sent.push_back(std::to_string(credits));
  int k = 0;
  for (int reel = 0; reel < reelset->ReelsCount(); ++reel)
    for (int row = 0; row < reelset->GetVisibleSymbols(reel); ++row) {
      if (reelset->GetSymbolID(reel, row) != kCoinSymbol) continue;
      // Keys follow the scan order: coins at reel 0 row 2, reel 1 row 0 and reel 1 row 1 take "0",
      // "1" and "2".
      const auto it = prizes.find(std::to_string(k++));
      if (it == prizes.end())
        platform::LogWarning("Shellroll: coin " + std::to_string(k - 1) + " has no credit from the server; it shows none");
      const YDOctoPrize* coin =
          AddGoldCoin(reelset, reel, row, it != prizes.end() ? std::optional<int>(it->second) : std::nullopt);
      shown.push_back(coin && !coin->Shown().empty() ? coin->Shown() : "none");
    }
  // Also reached when no coin could be made; no timer would then call CoinDone, so the spin must
  // end here.
  if (pendingCoins == 0) {
    // Credits without a coin to show them: nothing holds the spin.
    if (!prizes.empty()) PlayReport::Failure("the server sent coin credits " + Join(sent) + " for a spin without coins");
    return FinishCoins(reelset);
  }
  PlayReport::Line("coins: " + Join(shown) + " (server " + Join(sent) + ")");
  if (shown != sent) PlayReport::Failure("the coins show " + Join(shown) + ", the server's credits are " + Join(sent));
  // The next strips rebuild every reel from the stored strips, which takes the coin looks off.
  reelset->currentReelIDs.reset();
  // The updater can outlive this handler; the handle then yields null and the updater reports
  // nothing pending.
  const platform::Handle<YDEventHandler> self(this);
  if (auto* button = GetInstance<YDSpinReelset>(false))
    button->RegisterStateUpdater(kCoinsUpdater, [self] {
      const YDEventHandler* h = self.Get();
      return h && h->CheckPendingCoins();
    }, true);
}

YDOctoPrize* YDEventHandler::AddGoldCoin(Reelset* reelset, int reel, int row, std::optional<int> credits) {
  YDOctoPrize* coin = NewInstance<YDOctoPrize>(goldCoin.Get());
  if (!coin) {
    platform::LogError("Shellroll: no gold coin template on '" + GetGameObject().Name() + "'");
    // Nothing will count this coin down.
    --pendingCoins;
  } else {
    if (auto* game = GetInstance<YDGameplay>(false); game && game->goldCoinSound)
      if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get()) m->PlayOneShot(game->goldCoinSound, 1);
    coin->Place(reelset, reel, row, credits);
  }
  reelset->SetReelItem(reel, row, kCoinLook, false);
  return coin;
}

void YDEventHandler::CoinDone(Reelset* reelset) {
  // With three coins the count goes 3, 2, 1, 0 and just the last step passes; a report arriving at
  // 0 is dropped, so the spin does not end twice.
  if (pendingCoins <= 0) return;
  if (--pendingCoins > 0) return;
  if (auto* button = GetInstance<YDSpinReelset>(false)) button->Activate(false);
  FinishCoins(reelset);
}

// ---- a gold coin ---------------------------------------------------------------------------------

void YDOctoPrize::Place(HVEngine::Reelsets::Reelset* reelset, int reel, int row, std::optional<int> credits) {
  r = reelset;
  if (!reelset) return;
  platform::Transform& t = GetGameObject().GetTransform();
  const float z = t.LocalPosition().z;
  const float reels = static_cast<float>(std::max(1, reelset->ReelsCount()));
  const float rows = static_cast<float>(std::max(1, reelset->maxVisibleSymbols));
  // Cell centre as a fraction of the reelset, row 0 at the top: with 5 reels and 3 rows, reel 1
  // row 0 gives x = 1.5 / 5 = 0.3 and y = 2.5 / 3, about 0.83.
  const platform::Vec3 point{(static_cast<float>(reel) + 0.5f) / reels,
                             (rows - static_cast<float>(row) - 0.5f) / rows, 0};
  const platform::Vec3 at = HVEngine::Reelsets::HVComponentExtensions::MoveToReelsetPosition(*this, *reelset, point);
  t.SetLocalPosition({at.x, at.y, z});
  if (platform::GameObject* go = GetGameObject().FindChild("Octocoin/Label"))
    if (auto* label = go->GetComponent<platform::Label>()) label->SetText(credits ? std::to_string(*credits) : "");
  StartTask(SelfDestruct(), "SelfDestruct");
}

std::string YDOctoPrize::Shown() const {
  const platform::GameObject* go = GetGameObject().FindChild("Octocoin/Label");
  const auto* label = go ? go->GetComponent<platform::Label>() : nullptr;
  return label ? label->Text() : std::string();
}

platform::Task YDOctoPrize::SelfDestruct() {
  co_await platform::Seconds(kShowSeconds);
  HVEngine::Reelsets::Reelset* reelset = r.Get();
  // The reelset may be gone after the wait; the coin itself stays until OnSpinStart releases it.
  if (!reelset) co_return;
  if (auto* handler = reelset->GetGameObject().GetComponent<YDEventHandler>()) handler->CoinDone(reelset);
}

}  // namespace HVGS::Shellroll
