/*
 * Takes the free-games count and the win multiplier out of the server's answers, for a feature
 * that has just begun and for one left open. Both paths write freeGames and the static
 * featureMultiplier, which outlives any single answer. A resume also redirects the open feature to
 * the free games' reelset. The plain and VIP classes differ here only in the folder they pass to
 * URLIn.
 */
#include "games/zephyrlamp/GameNetwork.h"

#include "engine/gameplay/PlayReport.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVNetworkGame.h"
#include "games/common/FeatureMachine.h"
#include "games/common/HVGameInfoBuilder.h"
#include "platform/core/Log.h"

namespace HVGS::Zephyrlamp {

using HVEngine::Network::SSFeatureData;

namespace {
const HVGS::GameRowBinding kPlainRow{"zephyrlamp", &GameNetwork::GameURLSS};
const HVGS::GameRowBinding kVIPRow{"zephyrlamp_vip", &GameNetworkVIP::GameURLSS};
}  // namespace

void GameNetworkVIP::ResetStatics() { featureMultiplier = 1; }

std::optional<std::string> GameNetworkVIP::URLIn(std::string_view folder, std::optional<std::string_view> type) {
  return HVEngine::Network::GameInfo::ServerPath(folder, type);
}

std::optional<std::string> GameNetworkVIP::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("zephyrlamp_vip", type);
}

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("zephyrlamp", type);
}

void GameNetworkVIP::CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {
  if (!result.res || !result.res->feature) return;
  const SSFeatureData& feature = *result.res->feature;
  // Only the answer with spins_done equal to 0 passes. An empty optional also compares unequal to
  // 0, so an answer without the field leaves the count and multiplier alone.
  if (ReadCount(feature, "spins_done") != 0) return;
  freeGames = ReadCount(feature, "spins_left").value_or(0);
  if (const std::optional<int> m = ReadCount(feature, "multiplier"))
    featureMultiplier = *m;
  else
    platform::LogWarning("Zephyrlamp: the feature's first answer has no \"multiplier\"; x" +
                         std::to_string(featureMultiplier) + " stays");
}

void GameNetworkVIP::ResumeUnfinishedFeatureSS() {
  // The base machine's position has to be taken before the base class resumes the feature, as
  // MoveOpenFeatureTo needs it afterwards.
  const HVGS::BaseMachinePosition kept = HVGS::KeepBaseMachine();
  FeatureGameNetwork::ResumeUnfinishedFeatureSS();
  HVGS::MoveOpenFeatureTo(kept, kFeatureReelset, "Zephyrlamp");
}

void GameNetworkVIP::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (!unfinishedFeature) return;
  freeGames = ReadCount(*unfinishedFeature, "spins_left").value_or(0);
  if (const std::optional<int> m = ReadCount(*unfinishedFeature, "multiplier")) {
    featureMultiplier = *m;
  } else {
    // The open feature names no multiplier: its wins are shown as plain ones.
    featureMultiplier = 1;
    platform::LogWarning("Zephyrlamp: the open feature has no \"multiplier\"; x1 is shown");
  }
  // Set after both branches, so the report carries the multiplier in use, including the fallback
  // of 1.
  HVEngine::Gameplay::PlayReport::resumeDetail = "multiplier x" + std::to_string(featureMultiplier);
}

}  // namespace HVGS::Zephyrlamp
