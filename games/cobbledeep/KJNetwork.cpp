/*
 * Carries the server's free-spin data into the game's state. Free-spin answers are wrapped so that
 * their added key travels with the common response, and processing takes it out again and parses
 * it into featureSubs. The number of spins left goes to freeGames and to the pick's static
 * targetSpins, from a live answer as from a resumed feature.
 */
#include "games/cobbledeep/KJNetwork.h"

#include "engine/gameplay/IDefaultGameplay.h"
#include "engine/network/GameInfo.h"
#include "engine/reelsets/Reelset.h"
#include "games/cobbledeep/CQMiniFeature.h"
#include "games/common/HVGameInfoBuilder.h"

namespace HVGS::Cobbledeep {

namespace {
// Building this constant registers GameURLSS for the row, so the key must match one in the game
// table that has a server side.
const HVGS::GameRowBinding kRow{"cobbledeep_ss", &KJNetwork::GameURLSS};
}  // namespace

std::optional<std::string> KJNetwork::GameURLSS(std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("cobbledeep_ss", type);
}

platform::Task KJNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  co_await PostWrappedFeatureSpin<KJFeatureSpinResponseRaw, KJFeatureSpinResponse>(form, r, result);
}

void KJNetwork::CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {
  if (result.res && result.res->feature) {
    const HVEngine::Network::SSFeatureData& feature = *result.res->feature;
    // A missing count is not equal to 0, so it does not pass for a first answer. With 0 done and
    // 10 left both values become 10; with 3 done neither changes.
    if (ReadCount(feature, "spins_done") == 0) {
      // The first answer of the feature: the pick reveals what the server granted.
      const int left = ReadCount(feature, "spins_left").value_or(0);
      freeGames = left;
      CQMiniFeature::targetSpins = left;
    }
  }
  if (const KJFeatureSpinResponse* keys = result.Added<KJFeatureSpinResponse>())
    featureSubs = HVEngine::Gameplay::ParseSubTriples(keys->feature_subs ? &*keys->feature_subs : nullptr);
  else
    featureSubs.reset();
}

void KJNetwork::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (!unfinishedFeature) return;
  const HVEngine::Network::SSFeatureData& feature = *unfinishedFeature;
  const int left = ReadCount(feature, "spins_left").value_or(0);
  freeGames = left;
  const platform::Json* done = feature.get("spins_done");
  if (done && done->is_string() && done->get<std::string>() == "0") CQMiniFeature::targetSpins = left;
  // Without the key the substitutions stay as they were; a value that is no object reaches the
  // parser as null.
  if (const platform::Json* subs = feature.get("feature_subs"))
    featureSubs = HVEngine::Gameplay::ParseSubTriples(subs->is_object() ? subs : nullptr);
}

platform::Task KJNetwork::AddFeature(std::function<void()> onSuccess) {
  HVEngine::Gameplay::IDefaultGameplay* gameplay = GameplayInstance();
  // Only the first active reelset animates; with none, the wait and onSuccess still follow.
  for (Reelset* r : gameplay ? gameplay->GetReelsets() : std::vector<Reelset*>{})
    if (r && r->GetGameObject().ActiveInHierarchy()) {
      r->AnimateSymbol(kTriggerSymbol, -1, -1);
      break;
    }
  co_await platform::Seconds(kTriggerSeconds);
  if (onSuccess) onSuccess();
}

}  // namespace HVGS::Cobbledeep
