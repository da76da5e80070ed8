/*
 * Posts the game's spins and copies the feature block of an answer into the statics of the hearts
 * pick and the win selection. A normal answer holds one result and a feature answer holds them by
 * reelset, so each post passes an extractor that reduces its own shape to one reelset's response.
 * A newly won feature and a resumed one both go through ReadFeatureKeys. They differ in the
 * per-reelset maps, which start empty for the first and come from the feature block for the
 * second.
 */
#include "games/rosewyn/RWNetwork.h"

#include <algorithm>

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/rosewyn/RWHeartsFeature.h"
#include "games/rosewyn/RWWinSelection.h"
#include "platform/core/Log.h"

namespace HVGS::Rosewyn {

namespace {

const HVGS::GameRowBinding kPlainRow{"rosewyn", &RWNetwork::GameURLSS};
const HVGS::GameRowBinding kVIPRow{"rosewyn_vip", &RWNetworkVIP::GameURLSS};

// A missing type compares unequal to "feature_choose", so it still reaches ServerPath.
std::optional<std::string> URLIn(std::string_view folder, std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath(folder, type);
}

// An absent key and a value of another type both give nullopt, which stays distinct from the empty
// object a new feature gets.
std::optional<platform::Json> ObjectOrNull(const platform::Json* value) {
  if (!value || !value->is_object()) return std::nullopt;
  return *value;
}

}  // namespace

std::optional<std::string> RWNetwork::GameURLSS(std::optional<std::string_view> type) { return URLIn("rosewyn", type); }

std::optional<std::string> RWNetworkVIP::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("rosewyn_vip", type);
}

RWNetwork::RWSpinResponse RWNetwork::ExtractNormal(RWMultiSpinResponse answer) {
  RWSpinResponse out;
  out.res = std::move(answer.res);
  return out;
}

std::optional<RWNetwork::RWSpinResponse> RWNetwork::ExtractFeature(const RWMultiSpinResponseSet& answer,
                                                                  const Reelset* reelset) {
  return Extract(answer, reelset);
}

platform::Task RWNetwork::PostSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  std::function<SSSpinResponse(RWMultiSpinResponse)> process = &RWNetwork::ExtractNormal;
  co_await PostNormalSpinData<RWMultiSpinResponse>(form, r, result, process);
}

platform::Task RWNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  // The id is read when the form is filled, not when the lambda is made. Without an id the field
  // is still added, with an empty value.
  std::function<void(Form)> fill = [](Form f) { f->Add("feature_id", featureID.value_or(std::string())); };
  std::function<std::optional<SSSpinResponse>(const RWMultiSpinResponseSet&, Reelset*)> process =
      [](const RWMultiSpinResponseSet& sets, Reelset* reelset) { return ExtractFeature(sets, reelset); };
  // The setter goes through a handle, so an answer stored after the component is gone is dropped
  // instead of written to freed memory.
  const platform::Handle<RWNetwork> self(this);
  std::function<void(std::optional<RWMultiSpinResponseSet>)> set = [self](std::optional<RWMultiSpinResponseSet> a) {
    if (RWNetwork* n = self.Get()) n->featureSpinResponse = std::move(a);
  };
  std::function<const std::optional<RWMultiSpinResponseSet>&()> get =
      [this]() -> const std::optional<RWMultiSpinResponseSet>& { return featureSpinResponse; };
  co_await PostMultiSpinData<RWMultiSpinResponseSet>(form, r, fill, "feature_spin", result, process, set, get);
}

void RWNetwork::ReadFeatureKeys(const HVEngine::Network::SSFeatureData& feature) {
  const std::optional<int> counted = ReadCount(feature, "nr_counted");
  // The result always lies in 1 to kMaxCounted: 6 becomes 4 and 0 becomes 1, each with a warning.
  // An absent count becomes 1 and takes the second warning.
  int bonus = counted.value_or(1);
  if (bonus < 1 || bonus > kMaxCounted) {
    // The indicators and the hearts cover 1 to 4; more would outrun the hearts.
    platform::LogWarning("Rosewyn: \"nr_counted\" " + (counted ? std::to_string(*counted) : std::string("absent")) +
                         " is outside 1 to 4; read as " + std::to_string(std::clamp(bonus, 1, kMaxCounted)));
    bonus = std::clamp(bonus, 1, kMaxCounted);
  } else if (!counted) {
    platform::LogWarning("Rosewyn: the feature has no \"nr_counted\"; read as 1");
  }
  RWHeartsFeature::reelsetBonus = bonus;
  const std::optional<int> spins = ReadCount(feature, "freespins");
  if (!spins) platform::LogWarning("Rosewyn: the feature has no \"freespins\"; its free games are shown");
  RWHeartsFeature::spinsBonus = spins.value_or(freeGames);
  // The list may come as text such as "0,2" or as a bare number, where 2 is stored as "2";
  // CountedIndices can split both. Any other type clears the static, so the list of an earlier
  // feature can't linger.
  const platform::Json* sets = feature.get("sets_counted");
  if (sets && sets->is_string())
    RWWinSelection::reels_counted = sets->get<std::string>();
  else if (sets && sets->is_number_integer())
    RWWinSelection::reels_counted = sets->dump();
  else
    RWWinSelection::reels_counted.clear();
}

void RWNetwork::CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {
  // Free-spin answers change nothing of the feature's keys.
  if (!lastSpinType || *lastSpinType != "normal" || !result.res || !result.res->feature) return;
  ReadFeatureKeys(*result.res->feature);
  // These are statics and outlive a feature, so a new one must empty them or it would start with
  // the strips, stops and wins of the last.
  RWHeartsFeature::reels = platform::Json::object();
  RWHeartsFeature::stops = platform::Json::object();
  RWHeartsFeature::wins = platform::Json::object();
}

void RWNetwork::CustomResumeFeature() {
  if (!unfinishedFeature) return;
  const HVEngine::Network::SSFeatureData& feature = *unfinishedFeature;
  ReadFeatureKeys(feature);
  RWHeartsFeature::reels = ObjectOrNull(feature.get("start_reels"));
  RWHeartsFeature::stops = ObjectOrNull(feature.get("start_stops"));
  RWHeartsFeature::wins = ObjectOrNull(feature.get("reelset_win_counters"));
}

}  // namespace HVGS::Rosewyn
