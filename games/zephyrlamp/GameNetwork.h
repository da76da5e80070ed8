#pragma once
// Zephyrlamp's network. The jackpot class carries all of it; the plain class
// only answers with the plain row's folder, so either may be the scene's
// network component. The answer that starts the free games announces them
// and their win multiplier ("multiplier", 1 to 6), which a resumed feature
// brings back too. The free games play on the second reelset, so a resume's
// strips and stops go there. This game posts no choice. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "engine/gameplay/FeatureGameNetwork.h"

namespace HVGS::Zephyrlamp {

class GameNetworkVIP : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(GameNetworkVIP, "HVGS.Zephyrlamp.GameNetworkVIP", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  static constexpr const char* kGame = "Zephyrlamp";
  /// The free games' reelset in the gameplay's list.
  static constexpr int kFeatureReelset = 1;
  /// The feature's multiplier as announced; kept across features until the next announces one.
  static inline int featureMultiplier = 1;
  HV_STATICS(GameNetworkVIP);

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;
  /// The base's, with the unfinished feature's strips and stops given to the free games' reelset.
  void ResumeUnfinishedFeatureSS() override;

 protected:
  static std::optional<std::string> URLIn(std::string_view folder, std::optional<std::string_view> type);
};

class GameNetwork : public GameNetworkVIP {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.Zephyrlamp.GameNetwork", GameNetworkVIP)

 public:
  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
};

}  // namespace HVGS::Zephyrlamp
