#pragma once
// Glimmerpaws' network and its jackpot variant's. Every answer of the free
// games may carry the win multiplier, which the two orbs beside the reels
// show; the answer that wins the feature sets the free games. Its own
// session starter behaves as the shared one. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gameplay/FeatureGameNetwork.h"

namespace HVGS::Glimmerpaws {

class GXNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(GXNetwork, "HVGS.Glimmerpaws.GXNetwork", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  /// The multiplier the orbs show.
  int multiplier = 1;

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
  /// The game table's session starter of both rows: the shared session start.
  static platform::Task StartGameSessionSS(HVEngine::Network::HVNetwork* network, std::string gameShortName,
                                           std::function<void()> onSuccess, TextCallback onFailure);

  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;

 private:
  void ShowMultiplier();
};

class GXNetworkVIP : public GXNetwork {
  HV_COMPONENT_NAMED(GXNetworkVIP, "HVGS.Glimmerpaws.GXNetworkVIP", GXNetwork)

 public:
  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
};

}  // namespace HVGS::Glimmerpaws
