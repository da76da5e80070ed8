#pragma once
// Hollyrime's network. Each free spin's answer names the cells it
// substitutes ("feature_subs", paid in place) and the gifts of the spin
// ("gifts": "w" + times the total bet in coins, "s" + free spins), which the
// gift symbols take one by one as they animate. Every answer with a feature
// block empties the gift queue first; the normal spin that wins the feature
// leaves no substitutions. A resumed feature brings back the last
// substitutions. Main thread only.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/network/AnswerChecks.h"
#include "engine/gameplay/SubTriple.h"
#include "platform/data/Json.h"

namespace HVGS::Hollyrime {

/// A free spin's spin data with Hollyrime's added keys.
struct HRFeatureSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
  std::optional<platform::Json> feature_subs;  ///< object of substitution triples
  std::optional<platform::Json> gifts;         ///< object of gift entries, in order
  template <class F>
  void Fields(F&& f) {
    SSSpinData::Fields(f);
    f("feature_subs", feature_subs);
    f("gifts", gifts);
  }
  /// A gift pays a multiple of the total bet or free spins: held to the bounds of both.
  std::optional<std::string> AmountProblem(const HVEngine::Network::AmountBounds& bounds) const {
    return HVEngine::Network::answer_checks::WinOrSpinEntries("gifts", gifts ? &*gifts : nullptr, bounds);
  }
};

/// The answer of "feature_spin".
struct HRFeatureSpinResponseRaw {
  std::optional<HRFeatureSpinData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// The added keys of a wrapped free-spin answer, as the server sent them.
struct HRFeatureSpinResponse : HVEngine::Network::SSSpinResponse::AddedKeys {
  HRFeatureSpinResponse() = default;
  explicit HRFeatureSpinResponse(const HRFeatureSpinData& d) : feature_subs(d.feature_subs), gifts(d.gifts) {}
  std::optional<platform::Json> feature_subs;
  std::optional<platform::Json> gifts;
};

class GameNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.Hollyrime.GameNetwork", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  using SubTriple = HVEngine::Gameplay::SubTriple;

  /// The gifts of the last answer with a feature block, first in first out.
  static inline std::deque<std::string> gifts;
  HV_STATICS(GameNetwork);

  /// The substitutions of the last answer with a feature block; none when it was no free spin's.
  std::optional<std::vector<SubTriple>> featureSubs;

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
  void ProcessFeatureSubs(const platform::Json* map);
  /// The gift entries of a "gifts" object in its order; values that are no text are skipped (logged).
  static std::deque<std::string> ParseGifts(const platform::Json* map);

  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;
};

}  // namespace HVGS::Hollyrime
