/*
 * Posts Bambrel's spins and turns the answers into the state that the bonus wheel, the end gongs
 * and the controller read. A normal answer with a feature block passes through
 * CustomProcessFeatureSS, a resumed feature through CustomResumeFeature; both hand the block to
 * ReadFeatureKeys, which fills static fields of the wheel and gongs classes. Both also restart
 * serverCounters, which ProcessSpinResponseSS then raises with each free spin's pay, so the totals
 * cover one feature at a time.
 */
#include "games/bambrel/GameNetwork.h"

#include <algorithm>

#include "engine/network/GameInfo.h"
#include "games/bambrel/EndGongs.h"
#include "games/bambrel/WheelFeature.h"
#include "games/common/HVGameInfoBuilder.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVGS::Bambrel {

namespace {

const HVGS::GameRowBinding kRow{"bambrel_ss", &GameNetwork::GameURLSS};

// A missing key and a value of the wrong type give the same empty result, so readers meet either
// an object or nothing. The object is copied and outlives the feature block.
std::optional<platform::Json> ObjectOrNull(const platform::Json* value) {
  if (!value || !value->is_object()) return std::nullopt;
  return *value;
}

}  // namespace

void GameNetwork::ResetStatics() { serverCounters.fill(0); }

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("bambrel_ss", type);
}

// Only the spin data is carried over; every other field of the response keeps its default.
GameNetwork::BMLSpinResponse GameNetwork::ExtractNormal(BMLMultiSpinResponse answer) {
  BMLSpinResponse out;
  out.res = std::move(answer.res);
  return out;
}

platform::Task GameNetwork::PostSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  std::function<SSSpinResponse(BMLMultiSpinResponse)> process = &GameNetwork::ExtractNormal;
  co_await PostNormalSpinData<BMLMultiSpinResponse>(form, r, result, process);
}

platform::Task GameNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  // With no feature ID known the key is still posted, with an empty string.
  std::function<void(Form)> fill = [](Form f) { f->Add("feature_id", featureID.value_or(std::string())); };
  std::function<std::optional<SSSpinResponse>(const BMLMultiSpinResponseSet&, Reelset*)> process =
      [](const BMLMultiSpinResponseSet& sets, Reelset* reelset) { return Extract(sets, reelset); };
  const platform::Handle<GameNetwork> self(this);
  // The answer is stored through a handle: if the handle no longer yields this object, the answer
  // is dropped.
  std::function<void(std::optional<BMLMultiSpinResponseSet>)> set = [self](std::optional<BMLMultiSpinResponseSet> a) {
    if (GameNetwork* n = self.Get()) n->featureSpinResponse = std::move(a);
  };
  std::function<const std::optional<BMLMultiSpinResponseSet>&()> get =
      [this]() -> const std::optional<BMLMultiSpinResponseSet>& { return featureSpinResponse; };
  co_await PostMultiSpinData<BMLMultiSpinResponseSet>(form, r, fill, "feature_spin", result, process, set, get);
}

platform::Task GameNetwork::AddFeature(std::function<void()> onSuccess) {
  const std::vector<Reelset*> active = GetAllActiveReelsets ? GetAllActiveReelsets() : std::vector<Reelset*>{};
  // No reelset to animate on: the feature starts at once instead of never.
  if (active.empty() || !active.front()) {
    platform::LogWarning("Bambrel: no active reelset for the trigger animation");
    if (onSuccess) onSuccess();
    co_return;
  }
  active.front()->AnimateSymbol(kTriggerSymbol, -1, -1);
  // The wait has a fixed length and does not follow the animation's own end, so a longer animation
  // would still be running when onSuccess is called.
  co_await platform::Seconds(kTriggerSeconds);
  if (onSuccess) onSuccess();
}

void GameNetwork::ReadFeatureKeys(const HVEngine::Network::SSFeatureData& feature) {
  const std::optional<int> counted = ReadCount(feature, "nr_counted");
  // The count is kept within 1 to 4: absent or 0 reads as 1, 6 reads as 4. DeactivateFeature takes
  // 4 to mean that all the reelsets are paid.
  const int bonus = std::clamp(counted.value_or(1), 1, kReelsets);
  if (!counted || bonus != *counted)
    platform::LogWarning("Bambrel: \"nr_counted\" " + (counted ? std::to_string(*counted) : std::string("absent")) +
                         " read as " + std::to_string(bonus));
  BMLWheelFeature::reelsetBonus = bonus;
  const std::optional<int> wilds = ReadCount(feature, "nr_wilds");
  if (!wilds) platform::LogWarning("Bambrel: the feature has no \"nr_wilds\"");
  // An absent or negative count becomes 0 wilds.
  BMLWheelFeature::wildsBonus = std::max(0, wilds.value_or(0));
  // A string is kept as it is and an integer 2 becomes "2". Anything else clears the text, so the
  // list of an earlier feature cannot decide which reelsets are paid in this one.
  const platform::Json* sets = feature.get("sets_counted");
  if (sets && sets->is_string())
    BMLFeatureGongs::reels_counted = sets->get<std::string>();
  else if (sets && sets->is_number_integer())
    BMLFeatureGongs::reels_counted = sets->dump();
  else
    BMLFeatureGongs::reels_counted.clear();
}

void GameNetwork::CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) {
  // Free-spin answers change nothing of the feature's keys.
  if (!lastSpinType || *lastSpinType != "normal" || !result.res || !result.res->feature) return;
  ReadFeatureKeys(*result.res->feature);
  // Empty objects replace what a resumed feature may have left. Lookups by reelset index find no
  // key in them, so AwardBonus leaves the strips alone.
  BMLWheelFeature::reels = platform::Json::object();
  BMLWheelFeature::stops = platform::Json::object();
  BMLWheelFeature::wins = platform::Json::object();
  serverCounters.fill(0);
}

void GameNetwork::CustomResumeFeature() {
  if (!unfinishedFeature) return;
  const HVEngine::Network::SSFeatureData& feature = *unfinishedFeature;
  ReadFeatureKeys(feature);
  BMLWheelFeature::reels = ObjectOrNull(feature.get("start_reels"));
  BMLWheelFeature::stops = ObjectOrNull(feature.get("start_stops"));
  BMLWheelFeature::wins = ObjectOrNull(feature.get("reelset_win_counters"));
  // Cleared first, because the loop below skips a reelset that has no readable win, and that one
  // must stand at 0.
  serverCounters.fill(0);
  if (const std::optional<platform::Json>& wins = BMLWheelFeature::wins)
    for (int i = 0; i < kReelsets; ++i) {
      // The keys are the indices as text, and a win may be a number or numeric text: {"0": 12.5,
      // "2": "30"} gives 12.5, 0, 30, 0. ResumeFeature puts the same wins into the counters, so
      // both sums start level.
      const std::string key = std::to_string(i);
      double d = 0;
      if (!wins->contains(key)) continue;
      const platform::Json& v = (*wins)[key];
      if (v.is_number()) serverCounters[static_cast<std::size_t>(i)] = v.get<double>();
      else if (v.is_string() && platform::ParseDouble(v.get<std::string>(), d)) serverCounters[static_cast<std::size_t>(i)] = d;
    }
}

void GameNetwork::ProcessSpinResponseSS(Reelset* reelset, const SSSpinResponse& result) {
  MultiReelsetGameNetwork::ProcessSpinResponseSS(reelset, result);
  if (!reelset || !result.res || !lastSpinType || *lastSpinType != "free") return;
  const int index = reelset->multiReelsetIndex;
  // The pay is added to what is there, a resumed amount included: 30 restored and a spin paying 5
  // make 35. The range check protects the array from a reelset whose index is not 0 to 3.
  if (index >= 0 && index < kReelsets) serverCounters[static_cast<std::size_t>(index)] += result.res->paytable_win;
}

}  // namespace HVGS::Bambrel
