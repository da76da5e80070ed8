#pragma once
// A feature network that collects symbol substitutions from an answer: each
// substitution an object {"0": reel, "1": row, "2": symbol name}.
#include <optional>
#include <string>
#include <vector>

#include "engine/gameplay/FeatureGameNetwork.h"

namespace HVEngine::Gameplay {

class SubsSingleGameNetwork : public FeatureGameNetwork {
  HV_COMPONENT(SubsSingleGameNetwork, FeatureGameNetwork)

 public:
  struct SubTriple {
    int reel = 0;
    int pos = 0;  ///< row from the top of the landing window
    std::string symbol;
  };

  std::vector<SubTriple> gameSubs;

  /// One substitution entry: none unless it is an object whose "0" and "1"
  /// are 32-bit whole numbers; a "2" that is missing or no text gives an
  /// empty symbol name.
  static std::optional<SubTriple> ReadSubTriple(const platform::Json& value);

  /// gameSubs = one triple per member of data that is an object; members
  /// whose reel or row is not a whole number, or whose symbol is not a text, are skipped.
  void ProcessSubsData(Reelset* reelset, const Network::SSFeatureData& data);
  /// True for an answer; without one, the entry at the reelset's index is dropped.
  bool ValidateSubsData(Reelset* reelset, const std::optional<SSSpinResponse>& data);
};

}  // namespace HVEngine::Gameplay
