#pragma once
// Lanternfall's network. The answer that starts the free games names the
// value each of the three prisms lands on ("freespins_each", a comma list),
// and every feature answer announces the win multiplier of the coming spins
// ("next_multiplier": a JSON integer live, a text in the open feature a
// session brings back; either is read in both places). Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gameplay/FeatureGameNetwork.h"

namespace HVGS::Lanternfall {

class LNTFNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(LNTFNetwork, "HVGS.Lanternfall.LNTFNetwork", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  /// The split "freespins_each" list: entry k is what prism k + 1 lands on.
  static inline std::vector<std::string> freeSpinsEach;
  HV_STATICS(LNTFNetwork);

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;

  /// "freespins_each" and "next_multiplier" of a feature block (either form) into the statics.
  static void ReadFeatureKeys(const HVEngine::Network::SSFeatureData& feature);
};

}  // namespace HVGS::Lanternfall
