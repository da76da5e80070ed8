#include "games/nightmarrow/NMNetwork.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/HVSharedData.h"
#include "engine/network/GameInfo.h"
#include "engine/reelsets/Reelset.h"
#include "games/nightmarrow/NMBrimhoardFeature.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Number.h"

namespace HVGS::Nightmarrow {

using HVEngine::HVSharedData;
using HVEngine::Network::SSFeatureData;

void NMNetwork::ResetStatics() { awardedSpins = 0; }

// ---- URL table ---------------------------------------------------------------------

std::optional<std::string> NMNetwork::GameURLSS(std::optional<std::string_view> type) {
  // This game posts no choice.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("nightmarrow", type);
}

// ---- answers -------------------------------------------------------------------------

std::optional<int> NMNetwork::FeatureCount(const SSFeatureData& feature, std::string_view key) {
  const platform::Json* v = feature.get(key);
  if (!v) return std::nullopt;
  std::int64_t n = 0;
  const bool whole = (v->is_string() && platform::ParseInt64(v->get<std::string>(), n)) ||
                     (v->is_number_integer() && platform::ParseInt64(v->dump(), n));
  if (!whole || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
    platform::LogError("Feature member " + platform::Quoted(key) + " is no whole number: " +
                       platform::Quoted(v->dump()) + "; read as absent");
    return std::nullopt;
  }
  return static_cast<int>(n);
}

platform::Task NMNetwork::AddFeature(std::function<void()> onSuccess) {
  const std::vector<Reelset*> active =
      HVSharedData::GetAllActiveReelsets ? HVSharedData::GetAllActiveReelsets() : std::vector<Reelset*>{};
  if (!active.empty() && HVEngine::HVComponentExtensions::isValid(active.front()))
    active.front()->AnimateSymbol(kFeatureSymbol, -1, -1);
  co_await platform::Seconds(kFeatureSeconds);
  if (onSuccess) onSuccess();
}

platform::Task NMNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  const platform::Handle<NMNetwork> self(this);
  std::function<SSSpinResponse(NMFeatureSpinResponseRaw)> process = [self](NMFeatureSpinResponseRaw raw) {
    NMFeatureSpinResponse response;
    if (raw.res) {
      response.feature_subs = raw.res->feature_subs;
      response.res = std::move(*raw.res);
    }
    // The spin cycle hands the answer on as the common record: the wrapped one waits here for it.
    if (NMNetwork* n = self.Get()) n->featureAnswer_ = response;
    return SSSpinResponse(std::move(response));
  };
  co_await PostFeatureSpinData<NMFeatureSpinResponseRaw>(form, r, result, process);
}

void NMNetwork::ProcessSpinResponseSS(Reelset* reelset, const NMFeatureSpinResponse& result) {
  featureAnswer_ = result;
  ProcessSpinResponseSS(reelset, static_cast<const SSSpinResponse&>(result));
}

void NMNetwork::CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) {
  if (result.res && result.res->feature) {
    const SSFeatureData& feature = *result.res->feature;
    if (FeatureCount(feature, "spins_done") == 0) {
      if (const std::optional<int> left = FeatureCount(feature, "spins_left")) HVSharedData::freeGames = *left;
      awardedSpins = HVSharedData::freeGames;
      PopulateBrimhoard();
    }
  }
  if (featureAnswer_) {
    const std::optional<platform::Json> subs = std::move(featureAnswer_->feature_subs);
    featureAnswer_.reset();
    ProcessFeatureSubs(subs ? &*subs : nullptr);
  } else {
    // The normal spin that starts the feature places nothing.
    featureSubs.reset();
  }
}

void NMNetwork::CustomProcessNormalSS(Reelset* reelset, const SSSpinResponse& result) {
  featureAnswer_.reset();
  featureSubs.reset();
  FeatureGameNetwork::CustomProcessNormalSS(reelset, result);
}

void NMNetwork::CustomResumeFeature() {
  featureAnswer_.reset();
  if (!unfinishedFeature) return;
  const SSFeatureData& feature = *unfinishedFeature;
  if (const std::optional<int> left = FeatureCount(feature, "spins_left")) HVSharedData::freeGames = *left;
  // Resumed at the award: the bottle pick runs again with a fresh split of the same total.
  if (FeatureCount(feature, "spins_done") == 0) {
    awardedSpins = HVSharedData::freeGames;
    PopulateBrimhoard();
  }
  if (const platform::Json* subs = feature.get("feature_subs")) ProcessFeatureSubs(subs->is_object() ? subs : nullptr);
}

void NMNetwork::ProcessFeatureSubs(const platform::Json* data) {
  featureSubs.emplace();
  if (!data || !data->is_object()) return;
  for (auto it = data->begin(); it != data->end(); ++it) {
    if (!it.value().is_object()) continue;
    std::optional<SubTriple> t = HVEngine::Gameplay::SubsSingleGameNetwork::ReadSubTriple(it.value());
    if (!t) {
      platform::LogError("Substitution " + platform::Quoted(it.key()) + " without a whole reel and row: " +
                         platform::Quoted(it.value().dump()) + "; skipped");
      continue;
    }
    featureSubs->push_back(std::move(*t));
  }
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
