#include "games/nightmarrow/NMNetwork.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/HVSharedData.h"
#include "engine/network/GameInfo.h"
#include "engine/reelsets/Reelset.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/nightmarrow/NMBrimhoardFeature.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Number.h"

namespace HVGS::Nightmarrow {

using HVEngine::HVSharedData;
using HVEngine::Network::SSFeatureData;

namespace {
const HVGS::GameRowBinding kRow{"nightmarrow", &NMNetwork::GameURLSS};
}  // namespace

void NMNetwork::ResetStatics() { awardedSpins = 0; }

// ---- URL table ---------------------------------------------------------------------

std::optional<std::string> NMNetwork::GameURLSS(std::optional<std::string_view> type) {
  // This game posts no choice.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("nightmarrow", type);
}

// ---- answers -------------------------------------------------------------------------

platform::Task NMNetwork::AddFeature(std::function<void()> onSuccess) {
  const std::vector<Reelset*> active =
      HVSharedData::GetAllActiveReelsets ? HVSharedData::GetAllActiveReelsets() : std::vector<Reelset*>{};
  if (!active.empty() && HVEngine::HVComponentExtensions::isValid(active.front()))
    active.front()->AnimateSymbol(kFeatureSymbol, -1, -1);
  co_await platform::Seconds(kFeatureSeconds);
  if (onSuccess) onSuccess();
}

platform::Task NMNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  co_await PostWrappedFeatureSpin<NMFeatureSpinResponseRaw, NMFeatureSpinResponse>(form, r, result);
}

void NMNetwork::CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) {
  if (result.res && result.res->feature) {
    const SSFeatureData& feature = *result.res->feature;
    if (ReadCount(feature, "spins_done") == 0) {
      if (const std::optional<int> left = ReadCount(feature, "spins_left")) HVSharedData::freeGames = *left;
      awardedSpins = HVSharedData::freeGames;
      PopulateBrimhoard();
    }
  }
  if (const NMFeatureSpinResponse* keys = result.Added<NMFeatureSpinResponse>())
    ProcessFeatureSubs(keys->feature_subs ? &*keys->feature_subs : nullptr);
  else
    featureSubs.reset();  // the normal spin that starts the feature places nothing
}

void NMNetwork::CustomProcessNormalSS(Reelset* reelset, const SSSpinResponse& result) {
  // What the last free spin placed ends with the feature.
  featureSubs.reset();
  FeatureGameNetwork::CustomProcessNormalSS(reelset, result);
}

void NMNetwork::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (!unfinishedFeature) return;
  const SSFeatureData& feature = *unfinishedFeature;
  if (const std::optional<int> left = ReadCount(feature, "spins_left")) HVSharedData::freeGames = *left;
  // Resumed at the award: the bottle pick runs again with a fresh split of the same total.
  if (ReadCount(feature, "spins_done") == 0) {
    awardedSpins = HVSharedData::freeGames;
    PopulateBrimhoard();
  }
  if (const platform::Json* subs = feature.get("feature_subs")) ProcessFeatureSubs(subs->is_object() ? subs : nullptr);
}

void NMNetwork::ProcessFeatureSubs(const platform::Json* data) {
  featureSubs = HVEngine::Gameplay::ParseSubTriples(data);
}

// ---- the bottles' split --------------------------------------------------------------------

std::array<int, 3> NMNetwork::SplitFreeGames(int n, const std::function<int(int, int)>& range) {
  // Too few to spread: the last bottle holds what there is, none holds less than nothing.
  if (n <= 1) return {0, 0, std::max(n, 0)};
  // A draw of 0 would divide by zero, a negative one make a bottle negative.
  auto draw = [&range](int high) { return std::max(1, range ? range(2, high) : 2); };
  const int r1 = draw(n / 2);
  const int s0 = std::min(n - 2, std::max(1, n / r1));
  const int m = n - s0;
  const int r2 = draw(m / 2);
  const int s1 = std::min(m - 1, std::max(1, m / r2));
  return {s0, s1, m - s1};
}

void NMNetwork::PopulateBrimhoard() {
  NMBrimhoardFeature::spinValues =
      SplitFreeGames(HVSharedData::freeGames, [](int lo, int hi) { return platform::Random::Range(lo, hi); });
}

}  // namespace HVGS::Nightmarrow
