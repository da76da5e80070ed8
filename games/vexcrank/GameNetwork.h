#pragma once
// Vexcrank's network: the answer that starts a feature ("spins_done" 0) says
// how many free spins it announces on the wheel's outer ring, and every
// feature block may carry the win multiplier of its inner ring. Free spins'
// answers add "feature_subs", carried along and shown nowhere. A game
// restarted inside a feature of which no spin was played yet is remembered
// until the next answer with a feature block, so the free-spins panel can
// start play itself. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "engine/gameplay/FeatureGameNetwork.h"
#include "platform/data/Json.h"

namespace HVGS::Vexcrank {

/// A free spin's spin data with Vexcrank's added key.
struct VXFeatureSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
  std::optional<platform::Json> feature_subs;  ///< object of substitution triples; read by nothing here
  template <class F>
  void Fields(F&& f) {
    SSSpinData::Fields(f);
    f("feature_subs", feature_subs);
  }
};

/// The answer of "feature_spin".
struct VXFeatureSpinResponseRaw {
  std::optional<VXFeatureSpinData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// The added key of a wrapped free-spin answer, as the server sent it.
struct VXFeatureSpinResponse : HVEngine::Network::SSSpinResponse::AddedKeys {
  VXFeatureSpinResponse() = default;
  explicit VXFeatureSpinResponse(const VXFeatureSpinData& d) : feature_subs(d.feature_subs) {}
  std::optional<platform::Json> feature_subs;
};

class GameNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.Vexcrank.GameNetwork", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  /// Free spins of the current feature as first announced (the wheel's outer value).
  int freeSpins = 0;
  /// Win multiplier of the current feature (the wheel's inner value).
  int multiplier = 0;
  /// The game was restarted inside a feature of which no spin was done yet.
  static inline bool resumeFeatureFromStart = false;
  HV_STATICS(GameNetwork);

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;

  /// The win multiplier of a feature block ("multiplier", a decimal text); none when absent or unreadable.
  static std::optional<float> ReadMultiplier(const HVEngine::Network::SSFeatureData& feature);
};

}  // namespace HVGS::Vexcrank
