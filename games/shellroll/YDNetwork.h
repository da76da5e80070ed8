#pragma once
// Shellroll's network. The answer that wins the free games sets their count
// and the three chest values of the treasure screen; every answer of the
// feature sets the multiplier the die shows at the next free spin; each
// free spin's answer brings the credits of the gold coins its cells of
// symbol 13 turn into. Every answer replaces the pending coin credits, so a
// spin's credits never land on a later spin. A resumed feature brings back
// the count, the chest values and the multiplier. Main thread only.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/network/AnswerChecks.h"
#include "platform/data/Json.h"

namespace HVGS::Shellroll {

/// A free spin's spin data with Shellroll's added key.
struct YDFeatureSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
  std::optional<platform::Json> octoprizes;  ///< coin ordinal as text -> credits
  template <class F>
  void Fields(F&& f) {
    SSSpinData::Fields(f);
    f("octoprizes", octoprizes);
  }
  /// The octopus prizes are credits a spin pays: held to the bounds of a win.
  std::optional<std::string> AmountProblem(const HVEngine::Network::AmountBounds& bounds) const {
    return HVEngine::Network::answer_checks::JsonAmounts("octoprizes", octoprizes ? &*octoprizes : nullptr, bounds);
  }
};

/// The answer of "feature_spin".
struct YDFeatureSpinResponseRaw {
  std::optional<YDFeatureSpinData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// The added key of a wrapped free-spin answer, as the server sent it.
struct YDFeatureSpinResponse : HVEngine::Network::SSSpinResponse::AddedKeys {
  YDFeatureSpinResponse() = default;
  explicit YDFeatureSpinResponse(const YDFeatureSpinData& d) : octoprizes(d.octoprizes) {}
  std::optional<platform::Json> octoprizes;
};

class YDNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(YDNetwork, "HVGS.Shellroll.YDNetwork", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  /// Coin ordinal ("0", "1", ...) -> credits.
  using OctoPrize = std::map<std::string, int>;

  /// The coin credits of the last answer, not yet placed; none when none are pending.
  static inline std::optional<OctoPrize> prizes;
  HV_STATICS(YDNetwork);

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
  /// The credits of an "octoprizes" object; entries that are no whole number are skipped (logged).
  static OctoPrize ParseOctoprizes(const platform::Json& octoprizes);
  void ProcessOctoprizes(std::optional<OctoPrize> octoprizes);

  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomProcessNormalSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;
};

}  // namespace HVGS::Shellroll
