#pragma once
// Dunewright2's network. The answer that starts the free games names the
// value each of the five picked orbs reveals ("freespins_each", a comma
// list, in pick order), and every feature answer announces the win
// multiplier of the coming spins ("next_multiplier": a JSON integer live, a
// text in the open feature a session brings back; either is read in both
// places). Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gameplay/FeatureGameNetwork.h"

namespace HVGS::Dunewright2 {

class DW2Network : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(DW2Network, "HVGS.Dunewright2.DW2Network", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  /// The split "freespins_each" list: entry k is what the orb picked (k + 1)-th reveals.
  static inline std::vector<std::string> freeSpinsEach;
  HV_STATICS(DW2Network);

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;
};

}  // namespace HVGS::Dunewright2
