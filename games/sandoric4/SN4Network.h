#pragma once
// Sandoric4's network: the answer that starts a feature ("spins_done" 0)
// brings the prism reels' values (free spins, multiplier, the wild reels
// among 3, 4 and 5); every feature block repeats the multiplier; a free
// spin's answer may add "sekhara_feature", whose coins the falcon pick pays
// at the feature's end (the last such answer decides). The coins belong to
// their feature alone: the answer that starts a feature, and a resume,
// clear them. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "engine/gameplay/FeatureGameNetwork.h"

namespace HVGS::Sandoric4 {

class SN4Network : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(SN4Network, "HVGS.Sandoric4.SN4Network", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  /// The falcon pick's bonus record.
  struct SekhFeature {
    float coins = 0;
    std::optional<std::string> multiplier;  ///< carried, not used
    template <class F>
    void Fields(F&& f) {
      f("coins", coins);
      f("multiplier", multiplier);
    }
  };
  /// A free spin's spin data with the added key.
  struct SN4FeatureSpinData : SSSpinResponse::SSSpinData {
    std::optional<SekhFeature> sekhara_feature;
    template <class F>
    void Fields(F&& f) {
      SSSpinData::Fields(f);
      f("sekhara_feature", sekhara_feature);
    }
    /// The sekhara feature's coins are a win: held to the same bounds.
    std::optional<std::string> AmountProblem(const HVEngine::Network::AmountBounds& bounds) const {
      if (!sekhara_feature) return std::nullopt;
      return HVEngine::Network::answer_checks::Amount("sekhara_feature.coins", sekhara_feature->coins, bounds);
    }
  };
  struct SN4FeatureSpinResponseRaw {
    std::optional<SN4FeatureSpinData> res;
    template <class F>
    void Fields(F&& f) {
      f("res", res);
    }
  };
  /// The added key of a wrapped free-spin answer.
  struct SN4FeatureSpinResponse : SSSpinResponse::AddedKeys {
    SN4FeatureSpinResponse() = default;
    explicit SN4FeatureSpinResponse(const SN4FeatureSpinData& d) : sekhara_feature(d.sekhara_feature) {}
    std::optional<SekhFeature> sekhara_feature;
  };

  /// Symbol and seconds of the trigger animation.
  static constexpr int kTriggerSymbol = 1;
  static constexpr float kTriggerSeconds = 3.5f;

  /// The coins of the last "sekhara_feature" as the server sent them; none in a feature without one.
  static inline std::optional<double> serverCoins;
  HV_STATICS(SN4Network);

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomResumeFeature() override;
  /// The trigger symbol animates on the first active reelset for 3.5 s; at
  /// once when no reelset is active.
  platform::Task AddFeature(std::function<void()> onSuccess) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;

  /// The prism values of a feature block into the prism screen's statics.
  static void PopulatePharaohFeature(const HVEngine::Network::SSFeatureData& block);
  /// The falcon's coins, truncated towards zero to 32 bits; none leaves them.
  static void ProcessSekhFeature(const std::optional<SekhFeature>& record);
  /// A feature block's "multiplier" as a number; none when absent or unreadable.
  static std::optional<float> ReadMultiplier(const HVEngine::Network::SSFeatureData& block);
};

}  // namespace HVGS::Sandoric4
