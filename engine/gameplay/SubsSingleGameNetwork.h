#pragma once
// A feature network that collects symbol substitutions from an answer: each
// substitution an object {"0": reel, "1": row, "2": symbol name}, read as
// every game reads them (SubTriple.h).
#include <optional>
#include <string>
#include <vector>

#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/gameplay/SubTriple.h"

namespace HVEngine::Gameplay {

class SubsSingleGameNetwork : public FeatureGameNetwork {
  HV_COMPONENT(SubsSingleGameNetwork, FeatureGameNetwork)

 public:
  using SubTriple = Gameplay::SubTriple;

  std::vector<SubTriple> gameSubs;

  /// gameSubs = one triple per member of data that is an object, in member
  /// order; a triple whose cell or name is not usable stays in the list, and
  /// the placing skips it.
  void ProcessSubsData(Reelset* reelset, const Network::SSFeatureData& data);
  /// True for an answer; without one, the entry at the reelset's index is dropped.
  bool ValidateSubsData(Reelset* reelset, const std::optional<SSSpinResponse>& data);
};

}  // namespace HVEngine::Gameplay
