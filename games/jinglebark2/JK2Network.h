#pragma once
// Jinglebark2's network. Each free-spin answer names the reels a monkey
// drops down ("monkey_mask": reel index as text -> non-zero for a monkey)
// and the cells the monkeys turn into symbol 0 as they pass ("feature_subs",
// substitution triples); a resumed feature brings back the last free game's
// two keys. After an answer with a feature block that is no free-spin answer
// (the spin that triggers the feature) both are unset. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/gameplay/SubTriple.h"
#include "platform/data/Json.h"

namespace HVGS::Jinglebark2 {

/// A free spin's spin data with the game's added keys.
struct JK2FeatureSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
  std::optional<platform::Json> feature_subs;  ///< object of substitution triples
  std::optional<platform::Json> monkey_mask;   ///< object: reel index text -> integer
  template <class F>
  void Fields(F&& f) {
    SSSpinData::Fields(f);
    f("feature_subs", feature_subs);
    f("monkey_mask", monkey_mask);
  }
};

/// The answer of "feature_spin".
struct JK2FeatureSpinResponseRaw {
  std::optional<JK2FeatureSpinData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// The added keys of a wrapped free-spin answer, as the server sent them.
struct JK2FeatureSpinResponse : HVEngine::Network::SSSpinResponse::AddedKeys {
  JK2FeatureSpinResponse() = default;
  explicit JK2FeatureSpinResponse(const JK2FeatureSpinData& d)
      : feature_subs(d.feature_subs), monkey_mask(d.monkey_mask) {}
  std::optional<platform::Json> feature_subs;
  std::optional<platform::Json> monkey_mask;
};

class JK2Network : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(JK2Network, "HVGS.Jinglebark2.JK2Network", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  using SubTriple = HVEngine::Gameplay::SubTriple;
  /// Reel key and value, in the answer's order.
  using MonkeyMask = std::vector<std::pair<std::string, int>>;

  /// The cells of the last free spin to convert; empty for none, unset after a non-free feature answer.
  std::optional<std::vector<SubTriple>> featureSubs;
  /// The last free spin's mask; unset in the same cases (and when the server's is no map of integers).
  std::optional<MonkeyMask> monkey_mask;

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;

  /// The substitutions of `map` (a new list; empty when absent or no object).
  static std::vector<SubTriple> ProcessFeatureSubs(const platform::Json* map);
  /// The mask of `value` when it is an object whose values are all 32-bit integers; none otherwise.
  static std::optional<MonkeyMask> ReadMonkeyMask(const platform::Json* value);
};

}  // namespace HVGS::Jinglebark2
