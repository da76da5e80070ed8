#pragma once
// Bambrel's network: normal play spins one reelset; the free games spin four
// together, one post, one answer keyed by reelset index. The answer that
// starts the feature names the counted reelsets ("nr_counted", which ones in
// "sets_counted") and the flying wilds ("nr_wilds") the bonus wheel shows; a
// resumed feature also brings each reelset's strips, stops and win so far.
// What the server paid each free-games reelset is kept beside what the
// reelsets count, for a watching player. Main thread only.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gameplay/MultiReelsetGameNetwork.h"
#include "platform/data/Json.h"

namespace HVGS::Bambrel {

class GameNetwork : public HVEngine::Gameplay::MultiReelsetGameNetwork {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.Bambrel.GameNetwork", HVEngine::Gameplay::MultiReelsetGameNetwork)

 public:
  /// One reelset's spin data, and what its spin is handed.
  using BMLSpinData = HVEngine::Network::SSSpinResponse::SSSpinData;
  using BMLSpinResponse = HVEngine::Network::SSSpinResponse;
  /// The data of a normal spin's answer.
  struct BMLMultiSpinResponse {
    std::optional<BMLSpinData> res;
    template <class F>
    void Fields(F&& f) {
      f("res", res);
    }
  };
  /// The data of a free spin's answer: reelset index ("0" to "3") to its spin data.
  using BMLMultiSpinResponseSet = HVEngine::Network::SSMultiReelsetResponse;

  static constexpr int kReelsets = 4;
  static constexpr int kTriggerSymbol = 1;
  static constexpr float kTriggerSeconds = 2;

  /// Coins the server paid each free-games reelset in the running feature.
  static inline std::array<double, kReelsets> serverCounters{};
  HV_STATICS(GameNetwork);

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
  static BMLSpinResponse ExtractNormal(BMLMultiSpinResponse answer);

  platform::Task PostSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomResumeFeature() override;
  /// Symbol 1 animates on the first active reelset for 2 s; at once when no reelset is active.
  platform::Task AddFeature(std::function<void()> onSuccess) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  /// The base's, then the server's pay of a free-games reelset into serverCounters.
  void ProcessSpinResponseSS(Reelset* reelset, const SSSpinResponse& result) override;

  /// "nr_counted", "nr_wilds" and "sets_counted" of a feature block into the screens' statics.
  static void ReadFeatureKeys(const HVEngine::Network::SSFeatureData& feature);
};

}  // namespace HVGS::Bambrel
