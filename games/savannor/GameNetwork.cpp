#include "games/savannor/GameNetwork.h"

#include "engine/gameplay/IDefaultGameplay.h"
#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/savannor/MaskFeature.h"
#include "platform/core/Log.h"

namespace HVGS::SavannorSS {

namespace {
const HVGS::GameRowBinding kRow{"savannor_deluxe_ss", &GameNetwork::GameURLSS};
}  // namespace

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("savannor_deluxe_ss", type);
}

void GameNetwork::TakeMultiplier(const HVEngine::Network::SSFeatureData& feature) {
  if (const std::optional<int> m = ReadCount(feature, "multiplier"))
    MaskFeature::multiplier = *m;
  else
    platform::LogWarning("SavannorDeluxe: a feature block without \"multiplier\" keeps x" +
                         std::to_string(MaskFeature::multiplier));
  winMultiplier = static_cast<float>(MaskFeature::multiplier);
}

void GameNetwork::CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) {
  if (!result.res || !result.res->feature) return;
  const HVEngine::Network::SSFeatureData& feature = *result.res->feature;
  if (const std::optional<int> spins = ReadCount(feature, "freespins"))
    MaskFeature::spins = *spins;
  else
    platform::LogWarning("SavannorDeluxe: a feature block without \"freespins\"");
  TakeMultiplier(feature);
}

void GameNetwork::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (!unfinishedFeature) return;
  TakeMultiplier(*unfinishedFeature);
  // Without the grant the reveal shows what is left: 0 would start a normal spin inside the open feature.
  const std::optional<int> spins = ReadCount(*unfinishedFeature, "freespins");
  MaskFeature::spins = spins ? *spins : ReadCount(*unfinishedFeature, "spins_left").value_or(0);
}

platform::Task GameNetwork::AddFeature(std::function<void()> onSuccess) {
  HVEngine::Gameplay::IDefaultGameplay* gameplay = GameplayInstance();
  for (Reelset* r : gameplay ? gameplay->GetReelsets() : std::vector<Reelset*>{})
    if (r && r->GetGameObject().ActiveInHierarchy()) {
      r->AnimateSymbol(kTriggerSymbol, -1, -1);
      break;
    }
  co_await platform::Seconds(kTriggerSeconds);
  if (onSuccess) onSuccess();
}

}  // namespace HVGS::SavannorSS
