#pragma once
// SavannorDeluxe's network: every answer with a feature block carries the
// feature's free games ("freespins") and its win multiplier ("multiplier"),
// which the mask screen reveals and which stays in force through the free
// games. A block without "multiplier" keeps the last one; a resumed feature
// without "freespins" reveals the games the server has left. The feature's
// win animates symbol 1 for 3.5 s. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gameplay/FeatureGameNetwork.h"

namespace HVGS::SavannorSS {

class GameNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.SavannorSS.GameNetwork", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  static constexpr int kTriggerSymbol = 1;
  static constexpr float kTriggerSeconds = 3.5f;

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;
  platform::Task AddFeature(std::function<void()> onSuccess) override;

 private:
  /// The block's multiplier into the mask screen and the shared win multiplier; the last one kept when absent.
  static void TakeMultiplier(const HVEngine::Network::SSFeatureData& feature);
};

}  // namespace HVGS::SavannorSS
