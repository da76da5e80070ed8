#pragma once
// Cobbledeep's network: the answer that starts the free games sets their
// count and the dynamite pick's target; each free spin's answer adds the
// server's symbol substitutions, which the reels show in a converted look
// until the spin has ended. A resumed feature brings back its count, the
// pick's target when no free spin was played, and the last substitutions.
// Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/gameplay/SubTriple.h"
#include "platform/data/Json.h"

namespace HVGS::Cobbledeep {

/// A free spin's spin data with Cobbledeep's added key.
struct KJFeatureSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
  std::optional<platform::Json> feature_subs;  ///< object of substitution triples
  template <class F>
  void Fields(F&& f) {
    SSSpinData::Fields(f);
    f("feature_subs", feature_subs);
  }
};

/// The answer of "feature_spin".
struct KJFeatureSpinResponseRaw {
  std::optional<KJFeatureSpinData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// The added key of a wrapped free-spin answer, as the server sent it.
struct KJFeatureSpinResponse : HVEngine::Network::SSSpinResponse::AddedKeys {
  KJFeatureSpinResponse() = default;
  explicit KJFeatureSpinResponse(const KJFeatureSpinData& d) : feature_subs(d.feature_subs) {}
  std::optional<platform::Json> feature_subs;
};

class KJNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(KJNetwork, "HVGS.Cobbledeep.KJNetwork", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  using SubTriple = HVEngine::Gameplay::SubTriple;
  /// The trigger symbol animated when the free games start, and for how long.
  static constexpr int kTriggerSymbol = 1;
  static constexpr float kTriggerSeconds = 3.5f;

  /// The substitutions of the last free spin; none after an answer that is no free spin's.
  std::optional<std::vector<SubTriple>> featureSubs;

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;
  /// Animates the trigger symbol, waits 3.5 s, then onSuccess.
  platform::Task AddFeature(std::function<void()> onSuccess) override;
};

}  // namespace HVGS::Cobbledeep
