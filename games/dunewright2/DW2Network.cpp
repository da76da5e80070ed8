/*
 * Feeds a live spin answer and an unfinished feature brought back on resume through the same
 * reader, so that freeSpinsEach is filled alike on both ways into the free games.
 */
#include "games/dunewright2/DW2Network.h"

#include "engine/network/GameInfo.h"
#include "games/common/FeatureEachList.h"
#include "games/common/HVGameInfoBuilder.h"

namespace HVGS::Dunewright2 {

namespace {
const HVGS::GameRowBinding kRow{"dunewright_2_ss", &DW2Network::GameURLSS};
}  // namespace

// The list is static and outlives the component, so it has to be emptied by hand.
void DW2Network::ResetStatics() { freeSpinsEach.clear(); }

std::optional<std::string> DW2Network::GameURLSS(std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("dunewright_2_ss", type);
}

void DW2Network::CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {
  if (result.res && result.res->feature)
    HVGS::ReadEachAndNextMultiplier(*result.res->feature, freeSpinsEach, "Dunewright2");
}

void DW2Network::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (unfinishedFeature) HVGS::ReadEachAndNextMultiplier(*unfinishedFeature, freeSpinsEach, "Dunewright2");
}

}  // namespace HVGS::Dunewright2
