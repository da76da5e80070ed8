/*
 * Keeps the substitutions of the latest feature block: each ProcessSubsData call replaces the
 * whole list.
 */
#include "engine/gameplay/SubsSingleGameNetwork.h"

namespace HVEngine::Gameplay {

void SubsSingleGameNetwork::ProcessSubsData(Reelset*, const Network::SSFeatureData& data) {
  gameSubs = ParseSubTriples(data);
}

bool SubsSingleGameNetwork::ValidateSubsData(Reelset* reelset, const std::optional<SSSpinResponse>& data) {
  if (data) return true;
  const int index = reelset ? reelset->multiReelsetIndex : -1;
  // Later entries move down one place, so indices held from before no longer match.
  if (index >= 0 && static_cast<std::size_t>(index) < gameSubs.size()) gameSubs.erase(gameSubs.begin() + index);
  return false;
}

}  // namespace HVEngine::Gameplay
