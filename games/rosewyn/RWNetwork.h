#pragma once
// Rosewyn's network: normal play spins one reelset; the free games spin four
// together, one post, one answer keyed by reelset index. The answer that
// starts the feature says how many reelsets count, which ones, and the free
// games figure the hearts pick plays out; a resumed feature also brings each
// reelset's strips, stops and win so far. The VIP variant differs only in its
// server folder. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "engine/gameplay/MultiReelsetGameNetwork.h"
#include "platform/data/Json.h"

namespace HVGS::Rosewyn {

class RWNetwork : public HVEngine::Gameplay::MultiReelsetGameNetwork {
  HV_COMPONENT_NAMED(RWNetwork, "HVGS.Rosewyn.RWNetwork", HVEngine::Gameplay::MultiReelsetGameNetwork)

 public:
  /// One reelset's spin data.
  using RWSpinData = HVEngine::Network::SSSpinResponse::SSSpinData;
  /// What each reelset's spin is handed.
  using RWSpinResponse = HVEngine::Network::SSSpinResponse;
  /// The data of a normal spin's answer.
  struct RWMultiSpinResponse {
    std::optional<RWSpinData> res;
    template <class F>
    void Fields(F&& f) {
      f("res", res);
    }
  };
  /// The data of a free spin's answer: reelset index ("0" to "3") to its spin data.
  using RWMultiSpinResponseSet = HVEngine::Network::SSMultiReelsetResponse;

  /// Counted reelsets there are indicators and hearts for.
  static constexpr int kMaxCounted = 4;

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
  static RWSpinResponse ExtractNormal(RWMultiSpinResponse answer);
  static std::optional<RWSpinResponse> ExtractFeature(const RWMultiSpinResponseSet& answer, const Reelset* reelset);

  platform::Task PostSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  /// The answer that starts a feature: its counted reelsets and free games.
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;

  /// "nr_counted", "freespins" and "sets_counted" of a feature block into the screens' statics.
  static void ReadFeatureKeys(const HVEngine::Network::SSFeatureData& feature);
};

class RWNetworkVIP : public RWNetwork {
  HV_COMPONENT_NAMED(RWNetworkVIP, "HVGS.Rosewyn.RWNetworkVIP", RWNetwork)

 public:
  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
};

}  // namespace HVGS::Rosewyn
