/*
 * Feeds the static prism list and multiplier from both paths a feature block arrives on, a live
 * spin answer and a resumed session, through one reader, so the two forms cannot drift apart.
 */
#include "games/lanternfall/LNTFNetwork.h"

#include "engine/network/GameInfo.h"
#include "engine/network/HVNetworkGame.h"
#include "games/common/FeatureEachList.h"
#include "games/common/HVGameInfoBuilder.h"

namespace HVGS::Lanternfall {

namespace {
const HVGS::GameRowBinding kRow{"lanternfall", &LNTFNetwork::GameURLSS};
}  // namespace

void LNTFNetwork::ResetStatics() { freeSpinsEach.clear(); }

std::optional<std::string> LNTFNetwork::GameURLSS(std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("lanternfall", type);
}

void LNTFNetwork::ReadFeatureKeys(const HVEngine::Network::SSFeatureData& feature) {
  HVGS::ReadEachAndNextMultiplier(feature, freeSpinsEach, "Lanternfall");
}

void LNTFNetwork::CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {
  if (result.res && result.res->feature) ReadFeatureKeys(*result.res->feature);
}

// The base resumes first, then the open feature is read; with none held, the statics keep the
// values they had.
void LNTFNetwork::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (unfinishedFeature) ReadFeatureKeys(*unfinishedFeature);
}

}  // namespace HVGS::Lanternfall
